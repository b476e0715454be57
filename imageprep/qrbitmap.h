#pragma once
// QR code bitmaps: encodes a text with libqrencode (error correction level H,
// version chosen automatically) and writes it as an uncompressed top-down
// 24-bit BMP, 16 x 16 pixels per module, no quiet zone. Writes nothing, and
// leaves an existing file as it was, when the text cannot be encoded (empty or
// too long); a file that cannot be created is not reported. Any thread.

#include <QByteArray>

void WriteQrBmp(const QByteArray &text, const QByteArray &fileName);
