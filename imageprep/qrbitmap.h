#pragma once
// QR code bitmaps: encodes a text and writes it as a 24-bit BMP, 16 x 16 pixels
// per module. Writes nothing when the text cannot be encoded.

#include <QByteArray>

void WriteQrBmp(const QByteArray &text, const QByteArray &fileName);
