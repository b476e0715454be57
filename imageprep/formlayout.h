#pragma once
// Layouts of a window that has never been shown only run once it is shown, so
// its labels still have their default size. The previews of the image
// preparation windows are sized from their labels; this lays the form out now.
// GUI thread only.

class QWidget;

// Places every child of window by its layouts when window is hidden; does
// nothing for a visible window.
void LayOutHiddenForm(QWidget *window);
