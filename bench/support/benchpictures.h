#pragma once
// Pictures the benchmarks make for themselves, the same every run.

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>

namespace benchpictures {

// A black/white picture of scattered rings and discs, like a traced logo sheet:
// about one outline per disc and two per ring.
inline QImage BlobPicture(int size, int blobs)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    std::uint32_t state = 12345;
    const auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(range));
    };
    for (int i = 0; i < blobs; ++i) {
        const int r = 6 + next(size / 60);
        const int x = next(size - 2 * r), y = next(size - 2 * r);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(x, y, 2 * r, 2 * r);
        if (i % 2 == 0) {
            painter.setBrush(Qt::white);
            painter.drawEllipse(x + r / 2, y + r / 2, r, r);
        }
    }
    return image;
}

// A grayscale photo-like picture: smooth gradients with some detail.
inline QImage GrayPicture(int size)
{
    QImage image(size, size, QImage::Format_Grayscale8);
    for (int y = 0; y < size; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size; ++x)
            row[x] = uchar((x * 255 / size + (x * y / 97) % 40) % 256);
    }
    return image;
}

// Smooth shapes, a vignette, fine texture and grain: rows with long runs, short
// runs and gray that changes at nearly every pixel, like a photograph.
inline QImage PhotoLikePicture(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double u = double(x) / size, v = double(y) / size;
            const double shapes = 70 * std::sin(u * 9.0 + std::cos(v * 5.0) * 2.0) * std::cos(v * 7.0);
            const double vignette = 90 * (1.0 - ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) * 2.5);
            const double texture = 15 * std::sin(x * 0.31) * std::sin(y * 0.27);
            const double grain = double(seed >> 27) - 16;
            const int base = int(60 + shapes + vignette + texture + grain);
            auto channel = [](int value) { return value < 0 ? 0 : value > 255 ? 255 : value; };
            row[x] = qRgb(channel(base + 12), channel(base), channel(base - 15));
        }
    }
    return image;
}

}  // namespace benchpictures
