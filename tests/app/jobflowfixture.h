#pragma once
// Helpers of the main-window workflow suites: fixture pictures and drawings,
// dialogs and notices answered through the prompt seam, and a scene paint that
// refreshes the artwork's in-area flag as a view would.

#include "imageprep/allkindpic.h"
#include "apptestsupport.h"
#include "app/draw.h"
#include "imageprep/imgbinaryedit.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/renderform.h"
#include "common/userprompts.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QtTest>

// A white picture with one bar (black unless told), width x height pixels.
inline bool WriteBarPicture(const QString &name, int width, int height, const QColor &bar = Qt::black)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(width / 5, height / 4, width * 3 / 5, height / 2), bar);
    p.end();
    return image.save(name);
}

// A drawing of two closed shapes, 50 x 30 mm.
inline QByteArray DrawingBytes()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50mm\" height=\"30mm\" viewBox=\"0 0 50 30\">"
           "<rect x=\"2\" y=\"2\" width=\"20\" height=\"10\" fill=\"black\"/>"
           "<path d=\"M30 5 C40 5 45 15 40 25 L30 25 Z\" fill=\"black\"/></svg>";
}

// Answers file dialogs from a queue (empty answer: cancelled) and records the
// dialogs and notices the window asked for.
class PromptRecorder {
public:
    PromptRecorder()
    {
        UserPrompts::SetFileHandler([this](const UserPrompts::FileRequest &r, QWidget *) {
            dialogs << r;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        UserPrompts::SetNoticeHandler([this](const UserPrompts::Notice &n, QWidget *) { notices << n; });
    }
    ~PromptRecorder()
    {
        UserPrompts::SetFileHandler({});
        UserPrompts::SetNoticeHandler({});
    }

    QStringList answers;
    QList<UserPrompts::FileRequest> dialogs;
    QList<UserPrompts::Notice> notices;
};

// The tool window of type T that the main window created (one window at a time).
template <typename T> T *ToolWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(w))
            return window;
    }
    return nullptr;
}

inline ImgBinaryEdit *ThresholdEditor()
{
    return ToolWindow<ImgBinaryEdit>();
}

inline RenderForm *Workspace(Draw &w)
{
    return w.findChild<RenderForm *>();
}

inline QList<QGraphicsItem *> ArtworkItems(Draw &w)
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : Workspace(w)->scene()->items()) {
        if (PGraphicsScene::IsArtwork(item))
            found << item;
    }
    return found;
}

// Paints the scene once, as the view does, so the artwork knows whether it
// lies inside the work area.
inline void PaintWorkspace(Draw &w)
{
    QImage canvas(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    Workspace(w)->scene()->render(&painter, QRectF(), QRectF(-50, -50, 300, 300));
}

inline void Invoke(QObject *o, const char *slot)
{
    QVERIFY2(QMetaObject::invokeMethod(o, slot), slot);
}
