#include "workspace/renderform.h"
#include "ui_renderform.h"

#include "workspace/graph.h"
#include "workspace/pgraphicsscene.h"

#include <QGLFormat>
#include <QGLWidget>
#include <QPainter>

RenderForm::RenderForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::RenderForm),
      workspace(nullptr)
{
    ui->setupUi(this);
    workspace = new PGraphicsScene(parent ? static_cast<QObject *>(parent) : this);
    connect(workspace, &PGraphicsScene::SigRect, this, &RenderForm::SlotGetRect);
    connect(workspace, &PGraphicsScene::SigPixitem, this, &RenderForm::SlotPixitemDropped);
    connect(workspace, &PGraphicsScene::SigLog, this, &RenderForm::SigLog);

    UseOpenGLViewport();
    ui->graphicsView->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    ui->graphicsView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    ui->graphicsView->setScene(workspace);
    ui->graphicsView->SetFitArea(workspace->LabelledArea());
    ui->graphicsView->setDragMode(QGraphicsView::ScrollHandDrag);
    ui->graphicsView->show();
}

RenderForm::~RenderForm()
{
    delete ui;
}

Graph *RenderForm::view() const
{
    return ui->graphicsView;
}

// The view draws through OpenGL with multisampling when a context can be made;
// without one the plain viewport stays and the scene warns at each paint.
void RenderForm::UseOpenGLViewport()
{
    if (!QGLFormat::hasOpenGL())
        return;
    QGLFormat format = QGLFormat::defaultFormat();
    format.setSampleBuffers(true);
    auto *glWidget = new QGLWidget(format);
    if (!glWidget->isValid()) {
        delete glWidget;
        return;
    }
    ui->graphicsView->setViewport(glWidget);
    openGLViewport = true;
}

void RenderForm::AddImageItem(QString path) { workspace->AddImageItem(path); }
void RenderForm::AddSvgItem() { workspace->AddSvgItem(); }
void RenderForm::RemoveArtworkItems() { workspace->RemoveArtworkItems(); }
QPointF RenderForm::PlacedItemPos() { return workspace->PlacedItemPos(); }
bool RenderForm::HasSelectedItem() { return workspace->HasSelectedItem(); }

void RenderForm::SlotGetRect(QRectF m) { emit SigRect(m); }

void RenderForm::SlotLineEditScale(double w)
{
    workspace->ScaleSelectedItems(w);
    ui->graphicsView->viewport()->repaint();
    ui->graphicsView->viewport()->update();
}

void RenderForm::SlotInitScale() {}

void RenderForm::SlotPixitemDropped(QString path) { emit SigPixitem(path); }

// Drops are taken by the workspace's background picture, not by the form.
void RenderForm::dropEvent(QDropEvent *) {}
