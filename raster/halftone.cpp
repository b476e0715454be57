#include "raster/halftone.h"

#include <cstdlib>

namespace Raster {

int HalftoneDots(int average)
{
    if (average == 250 || average >= 255)
        return -1;
    if (average > 250)
        return 0;
    if (average >= 190)
        return 1;
    if (average >= 130)
        return 5;
    if (average >= 70)
        return 13;
    if (average >= 10)
        return 21;
    return 25;
}

namespace {

constexpr int Cell = 5;

// Whether pixel (i, j) of a cell, (2, 2) its centre, is black in a cell of `dots`.
bool IsDot(int dots, int i, int j)
{
    const int distance = std::abs(i - 2) + std::abs(j - 2);
    switch (dots) {
    case 0: return false;
    case 1: return distance == 0;
    case 5: return distance <= 1;
    case 13: return distance <= 2;
    case 21: return !(std::abs(i - 2) == 2 && std::abs(j - 2) == 2);
    default: return true;
    }
}

int BlockAverage(const QImage &image, int left, int top)
{
    int sum = 0;
    for (int i = 0; i < Cell; ++i) {
        const QRgb *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(top + i)) + left;
        for (int j = 0; j < Cell; ++j)
            sum += qGray(pixels[j]);
    }
    return sum / (Cell * Cell);
}

} // namespace

QImage HalftoneCells(const QImage &source)
{
    if (source.isNull())
        return QImage();
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb black = qRgba(0, 0, 0, 255);
    const QRgb white = qRgba(255, 255, 255, 255);
    for (int by = 0; by < image.height() / Cell; ++by) {
        for (int bx = 0; bx < image.width() / Cell; ++bx) {
            const int dots = HalftoneDots(BlockAverage(image, bx * Cell, by * Cell));
            if (dots < 0)
                continue;
            for (int i = 0; i < Cell; ++i) {
                QRgb *pixels = reinterpret_cast<QRgb *>(image.scanLine(by * Cell + i)) + bx * Cell;
                for (int j = 0; j < Cell; ++j)
                    pixels[j] = IsDot(dots, i, j) ? black : white;
            }
        }
    }
    return image;
}

} // namespace Raster
