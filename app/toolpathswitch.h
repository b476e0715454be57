#pragma once
// The toolpath preview in the main window: after an export, a toggle beside
// the export button puts the preview of the written G-code (drawn from the
// file, workspace/toolpathpreview.h) in place of the artwork view, with the
// estimate and the file's line count above it; toggled off, the artwork view
// is back. The toggle stays disabled until the first preview, and again once
// the preview is stale (Clear). Neither view ever widens the window.
// Objects: the toggle "btnToolpathPreview" joins the export button's layout,
// the view "toolpathView" the artwork view's; both are owned by their Qt
// parents. GUI thread only; drawing blocks like the export before it.

#include "workspace/toolpathview.h"

#include <QObject>
#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

class ToolpathSwitch : public QObject {
    Q_OBJECT
public:
    // The toggle goes right after `beside` (the export button, or the frame
    // that holds it) in its layout.
    ToolpathSwitch(QWidget *beside, QWidget *artworkView, QObject *parent = nullptr);

    void SetToggleText(const QString &text);
    // Draws `gcodeFile`; the caption names the file, then `estimate`, then the
    // lines read and skipped, the moves outside and the burn length. False
    // (and the toggle as it was) when the file cannot be read; the caption
    // then says why. A line job (outline, CNC) is reduced for zoomed-out
    // views so that its lines stay visible.
    bool ShowFile(const QString &gcodeFile, const QString &estimate,
                  ToolpathView::Reduction reduction = ToolpathView::Reduction::Tone);
    // The preview no longer shows the job (its artwork or settings changed):
    // the artwork view is back, the preview emptied and the toggle disabled.
    void Clear();

    QAbstractButton *Toggle() const;
    ToolpathView *View() const { return view; }

private:
    void ShowPreview(bool shown);

    QPushButton *toggle;
    QWidget *artworkView;
    ToolpathView *view;
};
