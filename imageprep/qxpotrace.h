#pragma once
// QxPotrace: outline tracing over libpotrace. trace() takes the dark areas of a
// picture (gray value below 128 after compositing onto white) and keeps them as
// polygons: each dark area's outer outline with the outlines of the light holes
// inside it. Curves are flattened into straight pieces; coordinates are the
// picture's pixel coordinates (x to the right, y downwards, pixel corners on
// whole numbers). A failed trace leaves no polygons; the object owns its
// polygons and holds no libpotrace state between calls. Any thread, one object
// per thread.

#include <QImage>
#include <QList>
#include <QPolygonF>

class QxPotrace {
public:
    struct Polygon {
        QPolygonF boundary;     // outer outline of one dark area
        QList<QPolygonF> holes; // outlines of the light areas inside it
    };

    QxPotrace();

    // Number of straight pieces each Bézier segment is flattened into (at least 1).
    void setBezierPrecision(int precision);
    // Pixel areas up to this size are dropped as specks (libpotrace's turdsize).
    void setSpeckleArea(int area);

    // Traces the picture's dark areas; false (and no polygons) on failure or
    // for a null picture. An all-light picture succeeds with no polygons.
    bool trace(const QImage &image);

    const QList<Polygon> &polygons() const { return tracedPolygons; }

private:
    int bezierPrecision = 10;
    int speckleArea = 2;
    QList<Polygon> tracedPolygons;
};
