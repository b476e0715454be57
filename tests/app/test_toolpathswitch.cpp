// The toolpath preview in the window: the toggle beside the export button, the
// preview in place of the artwork view, its caption, and the main window
// drawing it after an export.
#include "app/toolpathswitch.h"
#include "jobflowfixture.h"
#include "workspace/graph.h"
#include "workspace/toolpathview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// The export button and the artwork view in layouts of their own, as in the window.
struct Window {
    QWidget top;
    QPushButton *exportButton = new QPushButton(QStringLiteral("export"));
    QWidget *after = new QWidget;
    QWidget *artwork = new QWidget;
    Window()
    {
        auto *column = new QVBoxLayout(&top);
        auto *bar = new QHBoxLayout;
        bar->addWidget(exportButton);
        bar->addWidget(after);
        column->addLayout(bar);
        auto *area = new QWidget;
        auto *areaLayout = new QVBoxLayout(area);
        areaLayout->addWidget(artwork);
        column->addWidget(area);
        top.resize(600, 600);
        top.show();
    }
};

} // namespace

class ToolpathSwitchTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void toggleSwapsTheViews()
    {
        Window window;
        ToolpathSwitch preview(window.exportButton, window.artwork);
        QAbstractButton *toggle = preview.Toggle();
        auto *bar = qobject_cast<QBoxLayout *>(window.exportButton->parentWidget()->layout()->itemAt(0)->layout());
        QVERIFY(bar);
        QCOMPARE(bar->indexOf(toggle), bar->indexOf(window.exportButton) + 1);
        QCOMPARE(toggle->objectName(), QStringLiteral("btnToolpathPreview"));
        QVERIFY(!toggle->isEnabled());
        QVERIFY(!preview.View()->isVisible());

        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "G0 X10 Y190\nM106 S255\nG1 X100 Y190\nM107\nG0 X0 Y0\n"));
        QVERIFY(preview.ShowFile(QStringLiteral("job.gcode"), QStringLiteral("Estimated time:1min 2s")));
        QVERIFY(toggle->isEnabled());
        const QString caption = preview.View()->Caption();
        QVERIFY2(caption.startsWith(QStringLiteral("job.gcode  |  Estimated time:1min 2s")), qPrintable(caption));
        QVERIFY2(caption.contains(QStringLiteral("5 lines read")), qPrintable(caption));
        QCOMPARE(preview.View()->PictureRect(), QRectF(0, 0, 170, 200));

        toggle->click();
        QVERIFY(preview.View()->isVisible());
        QVERIFY(!window.artwork->isVisible());
        QCOMPARE(preview.View()->parentWidget(), window.artwork->parentWidget());
        toggle->click();
        QVERIFY(!preview.View()->isVisible());
        QVERIFY(window.artwork->isVisible());
    }

    void unreadableFileKeepsTheToggle()
    {
        Window window;
        ToolpathSwitch preview(window.exportButton, window.artwork);
        QVERIFY(!preview.ShowFile(QStringLiteral("missing.gcode"), QStringLiteral("Estimated time:0s")));
        QVERIFY(!preview.Toggle()->isEnabled());
        QVERIFY(preview.View()->Caption().contains(QStringLiteral("missing.gcode")));
    }

    // The wheel zooms about the cursor, as in the workspace view; it never
    // zooms out past the start.
    void viewZoomsLikeTheWorkspace()
    {
        ToolpathView view;
        view.resize(400, 400);
        view.show();
        view.ShowPicture(QImage(1700, 2000, QImage::Format_RGB32), 0.1, QString());
        Graph *graph = view.View();
        const double start = graph->transform().m11();
        QCOMPARE(start, graph->FitZoom());  // the whole work area fits the view
        const QPoint at(100, 100);
        auto wheel = [&](int delta) {
            QWheelEvent event(at, graph->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(graph->viewport(), &event);
        };
        wheel(120);
        QCOMPARE(graph->transform().m11(), start * Graph::kZoomIn);
        wheel(-120);
        wheel(-120);
        QCOMPARE(graph->transform().m11(), start);
        QCOMPARE(graph->dragMode(), QGraphicsView::ScrollHandDrag);
    }

    void linesStayVisibleWhenZoomedOut_data()
    {
        QTest::addColumn<int>("reduction");  // ToolpathView::Reduction
        QTest::addColumn<bool>("dark");      // the line's darkest screen pixel below 80
        QTest::newRow("line job") << int(ToolpathView::Reduction::Lines) << true;
        QTest::newRow("raster job: averaged") << int(ToolpathView::Reduction::Tone) << false;
    }

    // A burnt line one pixel (0.1 mm) wide, seen at about a quarter of a
    // screen pixel per picture pixel: a line job keeps it dark.
    void linesStayVisibleWhenZoomedOut()
    {
        QFETCH(int, reduction);
        QFETCH(bool, dark);
        ToolpathView view;
        view.resize(300, 300);
        view.show();
        QImage picture(1700, 2000, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 2000; ++y)
            picture.setPixel(851, y, qRgb(0, 0, 0));
        view.ShowPicture(picture, 0.1, QString(), ToolpathView::Reduction(reduction));
        QCoreApplication::processEvents();
        Graph *graph = view.View();
        const double screenPerPixel = graph->transform().m11() * 0.1;
        QVERIFY2(screenPerPixel < 0.5, qPrintable(QString::number(screenPerPixel)));
        const QImage shown = graph->viewport()->grab().toImage();
        const QPoint centre = graph->mapFromScene(QPointF(85.15, 100));
        int darkest = 255;
        for (int x = centre.x() - 3; x <= centre.x() + 3; ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, centre.y())));
        QCOMPARE(darkest < 80, dark);
    }

    // After an export from the window, the toggle shows the written file.
    void windowPreviewsEachExport()
    {
        PromptRecorder prompts;
        QVERIFY(WriteBarPicture(QStringLiteral("art.png"), 50, 20));
        Draw w;
        auto *toggle = w.findChild<QAbstractButton *>(QStringLiteral("btnToolpathPreview"));
        QVERIFY(toggle);
        QVERIFY(!toggle->isEnabled());
        prompts.answers << QStringLiteral("art.png");
        Invoke(&w, "on_file_clicked");
        ImgBinaryEdit *editor = ThresholdEditor();
        QVERIFY(editor);
        editor->on_btnFinish_clicked();
        PaintWorkspace(w);
        prompts.answers << QStringLiteral("job.gcode");
        Invoke(&w, "on_btnExportGcode_clicked");
        QVERIFY(QFile::exists(QStringLiteral("job.gcode")));
        QVERIFY(toggle->isEnabled());
        auto *view = w.findChild<ToolpathView *>(QStringLiteral("toolpathView"));
        QVERIFY(view);
        const int lines = ReadBytes(QStringLiteral("job.gcode")).count('\n');
        QVERIFY2(view->Caption().contains(QStringLiteral("%1 lines read").arg(lines)), qPrintable(view->Caption()));
        QVERIFY(view->Caption().contains(w.findChild<QLabel *>(QStringLiteral("timeLabel"))->text()));
        toggle->click();
        QVERIFY(view->isVisibleTo(&w));
        QVERIFY(!Workspace(w)->isVisibleTo(&w));
    }
};

QTEST_MAIN(ToolpathSwitchTest)
#include "test_toolpathswitch.moc"
