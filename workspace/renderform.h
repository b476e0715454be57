#pragma once
// The workspace form that the main window holds: the view of the 170 x 200 mm
// work area and the main window's only way into the workspace. It passes the
// scene's operations on and relays the scene's signals.
//
// Units: scene units are millimetres; rectangles and positions leave unconverted.
// Ownership: the form owns its designer form and the view; the scene's Qt
// parent is the form's parent (the form itself when it has none).
// Viewport: an OpenGL widget with multisampling where an OpenGL context can be
// made; otherwise (offscreen platform, no GL) the view keeps its plain viewport.
// Failures: a picture or drawing that cannot be read places nothing and is
// reported as one user-facing line through SigLog.
// GUI thread only.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

class Graph;
class PGraphicsScene;

namespace Ui {
class RenderForm;
}

class RenderForm : public QWidget {
    Q_OBJECT
public:
    explicit RenderForm(QWidget *parent = nullptr);
    ~RenderForm() override;

    void AddImageItem(QString path);
    void AddSvgItem();
    void RemoveArtworkItems();
    QPointF PlacedItemPos();
    bool HasSelectedItem();

    PGraphicsScene *scene() const { return workspace; }
    Graph *view() const;
    // True when the view draws through an OpenGL viewport.
    bool HasOpenGLViewport() const { return openGLViewport; }

signals:
    void SigRect(QRectF);
    void SigPixitem(QString);
    void SigLog(QString text);

public slots:
    void SlotGetRect(QRectF m);
    void SlotLineEditScale(double w);
    void SlotInitScale();
    void SlotPixitemDropped(QString path);

protected:
    void dropEvent(QDropEvent *event) override;

private:
    void UseOpenGLViewport();

    Ui::RenderForm *ui;
    PGraphicsScene *workspace;
    bool openGLViewport = false;
};
