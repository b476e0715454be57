#pragma once
// Pictures made from text: each line centred, black on opaque white, as wide as
// the whole text laid out on one line and one line height per line.

#include <QFont>
#include <QImage>
#include <QString>

QImage RenderTextImage(const QString &text, const QFont &font);
