#include "textimage.h"

// Not built yet: an empty picture.
QImage RenderTextImage(const QString &, const QFont &) { return QImage(); }
