// Layouts and window placement in every interface language, with the
// application's style sheet: at the smallest size of each window no push
// button, label or radio button (nor the port list) is narrower than its
// text, and every
// top-level window fits the free area of a 1280 x 720 screen, centred on the
// main window.
#include "apptestsupport.h"
#include "app/draw.h"
#include "app/waitingform.h"
#include "app/windowfit.h"
#include "imageprep/allkindpic.h"
#include "imageprep/imgbinaryedit.h"
#include "machine/cpserialport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// A 1280 x 720 screen with a 32-pixel panel at its top.
const QRect kSmallScreen(0, 32, 1280, 688);

template <typename T> T *TopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

// The width the widget gives its text, or -1 for a widget that shows no text.
int TextRoom(QWidget *widget)
{
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        return radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        option.editable = combo->isEditable();
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->wordWrap())
            return -1;
        return label->contentsRect().width() - 2 * label->margin();
    }
    return -1;
}

QString TextOf(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    // The port list shows the port names, which must not be cut either.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->objectName() == QLatin1String("portCombo"))
        return combo->currentText();
    return QString();
}

// Every visible text control under `root` whose text does not fit, as
// "name 'text' needs N px, has M".
QStringList CutTexts(QWidget *root)
{
    QStringList cut;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const QString text = TextOf(widget);
        if (text.isEmpty() || !widget->isVisibleTo(root))
            continue;
        const int room = TextRoom(widget);
        const int need = widget->fontMetrics().horizontalAdvance(text);
        if (room >= 0 && room < need)
            cut << QStringLiteral("%1 '%2' needs %3 px, has %4").arg(widget->objectName(), text).arg(need).arg(room);
    }
    return cut;
}

// Shows the window at its smallest size and lays it out.
void ShowSmallest(QWidget *window)
{
    window->show();
    QCoreApplication::sendPostedEvents();
    if (window->layout())
        window->layout()->activate();
    window->resize(window->minimumSizeHint());
    QCoreApplication::sendPostedEvents();
    if (window->layout())
        window->layout()->activate();
    QCoreApplication::processEvents();
}

}  // namespace

class WindowLayoutTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFile style(QStringLiteral(":/qdarkstyle/test.qss"));
        QVERIFY(style.open(QIODevice::ReadOnly | QIODevice::Text));
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    }

    void init()
    {
        WorkingFolderSuite::init();
        ResetMaterialStore();
    }

    void textsFitAtTheSmallestSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "Chinese";
        QTest::newRow("English") << "English";
        QTest::newRow("Korean") << "Korean";
    }

    void textsFitAtTheSmallestSize()
    {
        QFETCH(QString, language);
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        // The machine controls put the port panel and the print buttons in the window.
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("machine_controls"), QStringLiteral("on"));
        Draw w;
        ShowSmallest(&w);
        auto *tabs = Child<QTabWidget>(w, "carTabWidget");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QStringList cut = CutTexts(&w);
            QVERIFY2(cut.isEmpty(), qPrintable(tabs->tabText(i) + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
        }
        QVERIFY(Child<QWidget>(w, "btnConnect")->isVisibleTo(&w));

        ImgBinaryEdit *editor = TopLevel<ImgBinaryEdit>();
        QVERIFY(editor);
        ShowSmallest(editor);
        QVERIFY2(CutTexts(editor).isEmpty(), qPrintable(CutTexts(editor).join(QStringLiteral("; "))));

        CPSerialPort *panel = w.findChild<CPSerialPort *>();
        QVERIFY(panel);
        panel->resize(panel->minimumSizeHint());
        panel->layout()->activate();
        QVERIFY2(CutTexts(panel).isEmpty(), qPrintable(CutTexts(panel).join(QStringLiteral("; "))));
    }

    void windowsFitASmallScreen_data()
    {
        textsFitAtTheSmallestSize_data();
    }

    void windowsFitASmallScreen()
    {
        QFETCH(QString, language);
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("machine_controls"), QStringLiteral("on"));
        Draw w;
        w.show();
        WindowFit::FitAndCentre(&w, nullptr, kSmallScreen);
        // With the machine controls on, the port panel is part of the main window.
        QVERIFY(!TopLevel<CPSerialPort>());
        const QList<QWidget *> windows = {&w, TopLevel<ImgBinaryEdit>(), TopLevel<AllKindPic>(),
                                          TopLevel<WaitingForm>()};
        for (QWidget *window : windows) {
            QVERIFY(window);
            const QString name = QString::fromLatin1(window->metaObject()->className());
            window->show();
            if (window != &w)
                WindowFit::FitAndCentre(window, &w, kSmallScreen);
            // A frame the window system does not tell is taken as the assumed one.
            const QRect framed = window->frameGeometry() == window->geometry()
                ? window->geometry().marginsAdded(WindowFit::kAssumedFrame)
                : window->frameGeometry();
            QVERIFY2(kSmallScreen.contains(framed),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4 x %5").arg(name).arg(framed.x()).arg(framed.y())
                                    .arg(framed.width()).arg(framed.height())));
            const QSize minimum = window->minimumSizeHint();
            QVERIFY2(window->width() >= minimum.width() && window->height() >= minimum.height(), qPrintable(name));
            if (window != &w)
                QVERIFY2((framed.center() - w.frameGeometry().center()).manhattanLength() <= 2, qPrintable(name));
        }
    }

    void fittedGeometry_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QRect>("geometry");
        const QMargins f = WindowFit::kAssumedFrame;  // 4, 32, 4, 4
        QTest::newRow("main window taller than the screen")
            << QSize(1106, 734) << QSize(900, 500) << QRect(0, 0, 1280, 720) << QPoint(640, 360)
            << QRect(84 + f.left(), f.top(), 1106, 720 - 36);
        QTest::newRow("editor centred low on a 1000-px screen")
            << QSize(1093, 671) << QSize(200, 100) << QRect(0, 0, 1600, 1000) << QPoint(800, 800)
            << QRect(250 + f.left(), 1000 - 671 - 36 + f.top(), 1093, 671);
        QTest::newRow("small window centred on the anchor")
            << QSize(506, 104) << QSize(100, 50) << QRect(0, 0, 1280, 720) << QPoint(400, 300)
            << QRect(400 - 256 + f.left(), 300 - 69 + f.top(), 506, 104);
        QTest::newRow("minimum wins over the screen")
            << QSize(2000, 900) << QSize(1400, 600) << QRect(0, 0, 1280, 720) << QPoint(640, 360)
            << QRect(f.left(), f.top(), 1400, 684);
    }

    void fittedGeometry()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QRect, available);
        QFETCH(QPoint, centre);
        QTEST(WindowFit::FittedGeometry(wanted, minimum, WindowFit::kAssumedFrame, available, centre), "geometry");
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "test_windowlayout.moc"
