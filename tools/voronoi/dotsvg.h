#pragma once
// Writing stipple dots as an SVG drawing: one filled black circle per dot, the
// drawing as large as the picture (width, height and view box in pixels), so
// that rendering it onto a picture of that size puts each dot in place.

#include "stippler.h"

#include <QSize>
#include <QString>
#include <vector>

// False, with the reason in error, when the file cannot be written.
bool WriteDotsSvg(const QString &path, const std::vector<Dot> &dots, double radius,
                  const QSize &size, QString *error);
