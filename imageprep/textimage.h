#pragma once
// Pictures made from text: black antialiased text on opaque white, each line
// centred, as wide as the whole text laid out on one line and one line height
// per line (line feeds separate lines; a trailing one adds an empty line). The
// font carries the size to draw with. Empty text gives a null picture. GUI
// thread (uses the application's fonts).

#include <QFont>
#include <QImage>
#include <QString>

QImage RenderTextImage(const QString &text, const QFont &font);
