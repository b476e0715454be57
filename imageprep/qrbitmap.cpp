#include "qrbitmap.h"

// Not built yet: nothing is written.
void WriteQrBmp(const QByteArray &, const QByteArray &) {}
