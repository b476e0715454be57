// The render form and its view: form settings, the viewport without OpenGL,
// wheel zoom about the cursor, rulers, relayed signals and typed widths.
#include "workspace/graph.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/pixmapitem.h"
#include "workspace/qtcornerbox.h"
#include "workspace/qtrulebar.h"
#include "workspace/renderform.h"
#include "workspacefixture.h"

#include <QGLWidget>
#include <QLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {

void Wheel(Graph *view, QPoint at, int delta)
{
    QWheelEvent event(QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &event);
}

PixmapItem *SelectedPixmap(RenderForm &form)
{
    return qgraphicsitem_cast<PixmapItem *>(form.scene()->selectedItems().value(0));
}

}  // namespace

class RenderFormTest : public QObject {
    Q_OBJECT

private slots:
    void formSettings();
    void plainViewportWithoutOpenGL();
    void sceneBelongsToTheFormsParent();
    void wheelZoomKeepsPointUnderCursor();
    void wheelZoomNeverBelowStart();
    void wheelDoesNothingOutsideHandDrag();
    void rulersStayHidden();
    void relaysSceneSignals();
    void lineEditScaleResizesSelectedOnly();
    void initScaleChangesNothing();
};

void RenderFormTest::formSettings()
{
    RenderForm form(nullptr);
    QCOMPARE(form.objectName(), QString("RenderForm"));
    QCOMPARE(form.size(), QSize(586, 565));
    QVERIFY(form.hasMouseTracking());
    QVERIFY(form.acceptDrops());
    auto *layout = form.findChild<QLayout *>("verticalLayout");
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 2);
    QCOMPARE(layout->contentsMargins(), QMargins(2, 2, 2, 2));

    Graph *view = form.view();
    QCOMPARE(view, form.findChild<Graph *>("graphicsView"));
    QCOMPARE(view->scene(), form.scene());
    QVERIFY(view->hasMouseTracking());
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->dragMode(), QGraphicsView::ScrollHandDrag);
    QCOMPARE(view->transformationAnchor(), QGraphicsView::NoAnchor);
    QCOMPARE(view->viewportUpdateMode(), QGraphicsView::SmartViewportUpdate);
    QCOMPARE(view->renderHints() & (QPainter::Antialiasing | QPainter::SmoothPixmapTransform),
             QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QCOMPARE(view->transform(), QTransform::fromScale(1.2, 1.2));
}

void RenderFormTest::plainViewportWithoutOpenGL()
{
    RenderForm form(nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The offscreen platform makes no OpenGL context: the plain viewport stays.
    QVERIFY(!form.HasOpenGLViewport());
    QVERIFY(!qobject_cast<QGLWidget *>(form.view()->viewport()));

    WorkingFolder folder;
    QVERIFY(GradientPicture(200, 100).save("a.png"));
    form.AddImageItem("a.png");
    QVERIFY(form.HasSelectedItem());
    PaintScene(*form.scene());  // warns once, paints the artwork
    QCOMPARE(form.PlacedItemPos(), QPointF(0, 0));
    form.RemoveArtworkItems();
    QVERIFY(!form.HasSelectedItem());
}

void RenderFormTest::sceneBelongsToTheFormsParent()
{
    QWidget window;
    auto *form = new RenderForm(&window);
    QCOMPARE(form->scene()->parent(), &window);
    RenderForm alone(nullptr);
    QCOMPARE(alone.scene()->parent(), &alone);
}

void RenderFormTest::wheelZoomKeepsPointUnderCursor()
{
    RenderForm form(nullptr);
    form.resize(124, 124);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Graph *view = form.view();
    const QPoint p(50, 70);
    const QPointF q = view->mapToScene(p);

    Wheel(view, p, 120);
    QCOMPARE(view->transform().m11(), 1.44);
    Wheel(view, p, 120);
    QCOMPARE(view->transform().m11(), 1.728);
    QCOMPARE(view->transform().m22(), 1.728);
    // Scroll positions are whole pixels: the point stays within one pixel.
    const QPointF after = view->mapToScene(p);
    QVERIFY2(std::abs(after.x() - q.x()) * 1.728 <= 1 && std::abs(after.y() - q.y()) * 1.728 <= 1,
             qPrintable(QString("%1,%2 became %3,%4").arg(q.x()).arg(q.y()).arg(after.x()).arg(after.y())));

    Wheel(view, p, -120);
    Wheel(view, p, -120);
    QCOMPARE(view->transform().m11(), 1.2);
    const QPointF back = view->mapToScene(p);
    QVERIFY(std::abs(back.x() - q.x()) * 1.2 <= 1 && std::abs(back.y() - q.y()) * 1.2 <= 1);
}

void RenderFormTest::wheelZoomNeverBelowStart()
{
    RenderForm form(nullptr);
    form.resize(124, 124);
    form.show();
    Graph *view = form.view();
    Wheel(view, QPoint(40, 40), -120);
    QCOMPARE(view->transform().m11(), 1.2);
    Wheel(view, QPoint(40, 40), 0);
    QCOMPARE(view->transform().m11(), 1.2);
    // Many steps in and more steps out end at the start zoom, not below it.
    for (int i = 0; i < 25; ++i)
        Wheel(view, QPoint(40, 40), 120);
    for (int i = 0; i < 30; ++i)
        Wheel(view, QPoint(40, 40), -120);
    QVERIFY2(std::abs(view->transform().m11() - 1.2) < 1e-9, qPrintable(QString::number(view->transform().m11(), 'g', 17)));
}

void RenderFormTest::wheelDoesNothingOutsideHandDrag()
{
    RenderForm form(nullptr);
    form.resize(124, 124);
    form.show();
    Graph *view = form.view();
    view->setDragMode(QGraphicsView::NoDrag);
    const int h = view->horizontalScrollBar()->value();
    const int v = view->verticalScrollBar()->value();
    Wheel(view, QPoint(40, 40), 120);
    Wheel(view, QPoint(40, 40), -120);
    QCOMPARE(view->transform().m11(), 1.2);
    QCOMPARE(view->horizontalScrollBar()->value(), h);
    QCOMPARE(view->verticalScrollBar()->value(), v);
}

void RenderFormTest::rulersStayHidden()
{
    RenderForm form(nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Graph *view = form.view();
    for (QSize size : {QSize(300, 200), QSize(900, 700), QSize(80, 60)}) {
        form.resize(size);
        QCoreApplication::processEvents();
        QVERIFY(!view->HorizontalRuler()->isVisible());
        QVERIFY(!view->VerticalRuler()->isVisible());
        QCOMPARE(view->CornerBox()->geometry(), QRect(0, 0, 16, 16));
    }
    QCOMPARE(view->HorizontalRuler()->Orientation(), Qt::Horizontal);
    QCOMPARE(view->VerticalRuler()->Orientation(), Qt::Vertical);
    QCOMPARE(view->HorizontalRuler()->View(), view);
    QCOMPARE(view->HorizontalRuler()->font().pixelSize(), 10);

    QMouseEvent move(QEvent::MouseMove, QPointF(33, 44), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QCOMPARE(view->HorizontalRuler()->CursorPos(), QPoint(33, 44));
    QCOMPARE(view->VerticalRuler()->CursorPos(), QPoint(33, 44));
}

void RenderFormTest::relaysSceneSignals()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(2000, 1000).save("a.jpg"));
    QVERIFY(WriteBytes("b.png", "broken"));
    RenderForm form(nullptr);
    QSignalSpy rects(&form, &RenderForm::SigRect);
    QSignalSpy paths(&form, &RenderForm::SigPixitem);
    QSignalSpy logs(&form, &RenderForm::SigLog);

    form.AddImageItem("a.jpg");
    QCOMPARE(rects.size(), 1);
    QCOMPARE(rects.first().first().toRectF(), QRectF(0, 0, 170, 85));
    form.AddImageItem("b.png");
    QCOMPARE(logs.size(), 1);
    form.AddSvgItem();  // there is no black_white.svg
    QCOMPARE(logs.size(), 2);
    emit form.scene()->SigPixitem("/tmp/dropped.png");
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths.first().first().toString(), QString("/tmp/dropped.png"));
}

void RenderFormTest::lineEditScaleResizesSelectedOnly()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(2000, 1000).save("a.png"));
    RenderForm form(nullptr);
    form.show();
    form.AddImageItem("a.png");
    PixmapItem *item = SelectedPixmap(form);
    QVERIFY(item);
    item->setPos(12, 30);
    QSignalSpy rects(&form, &RenderForm::SigRect);

    form.SlotLineEditScale(60);
    QCOMPARE(item->ArtworkRect(), QRectF(0, 0, 60, 30));
    QCOMPARE(item->pos(), QPointF(12, 30));
    QCOMPARE(rects.size(), 0);

    form.scene()->clearSelection();
    form.SlotLineEditScale(120);
    QCOMPARE(item->ArtworkRect(), QRectF(0, 0, 60, 30));
}

void RenderFormTest::initScaleChangesNothing()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(2000, 1000).save("a.png"));
    RenderForm form(nullptr);
    form.resize(124, 124);
    form.show();
    form.AddImageItem("a.png");
    Wheel(form.view(), QPoint(40, 40), 120);
    const QTransform zoom = form.view()->transform();
    form.SlotInitScale();
    QCOMPARE(form.view()->transform(), zoom);
    QCOMPARE(SelectedPixmap(form)->ArtworkRect(), QRectF(0, 0, 170, 85));
    QCOMPARE(SelectedPixmap(form)->pos(), QPointF(0, 0));
}

QTEST_MAIN(RenderFormTest)
#include "test_renderform.moc"
