#pragma once
// Small pictures the image preparation tests are built from.

#include <QImage>

// One colour everywhere, 32-bit ARGB.
inline QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Horizontal gradient, black on the left to white on the right.
inline QImage GradientPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = 255 * x / (w - 1);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}
