#pragma once
// Small pictures for the raster suites, written out pixel by pixel.

#include <QImage>
#include <QStringList>
#include <QVector>

// A black/white picture from rows of '#' (dark) and '.' (light).
inline QImage BlackWhite(const QStringList &rows)
{
    QImage image(rows.value(0).size(), rows.size(), QImage::Format_RGB32);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            image.setPixel(c, r, rows[r][c] == QLatin1Char('#') ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// An 8-bit gray picture, one list of gray values per row.
inline QImage Gray(const QVector<QVector<int>> &rows)
{
    QImage image(rows.value(0).size(), rows.size(), QImage::Format_Grayscale8);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            image.scanLine(r)[c] = uchar(rows[r][c]);
    return image;
}
