#pragma once
// The physical size an SVG document states on its root element.

#include <QByteArray>
#include <QSizeF>

// Width and height in mm from the width="...mm" and height="...mm" attributes of
// the root <svg> start tag. A size that is absent, not given in mm, or not a
// number reads as 0. Attributes of inner elements (and stroke-width and the
// like) are never taken for the document's size.
QSizeF SvgRootMillimetres(const QByteArray &svg);
