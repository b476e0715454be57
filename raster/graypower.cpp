#include "raster/graypower.h"

#include <algorithm>
#include <cmath>

namespace Raster {

float LinearPower(int gray, float power)
{
    return float(255 - gray) * power / 255.0f;
}

float CalibratedPower(int gray, float power)
{
    const float linear = std::trunc(float(255 - gray) * power / 255.0f);
    const float u = float((double(linear) - 241.6) / 147.1);
    const float bell = std::exp(-(u * u));
    const float response = float(double(bell) * 1.024);

    float s = 0.0f;
    if (std::isnan(response))
        s = 0.0f;
    else if (response < 0.057)
        s = response * 5.0f / 0.057f + 2.0f;
    else if (response < 0.09)
        s = float((double(response) - 0.0523) * 1060.60595703125);
    else
        s = float((double(response) + 0.1156) * 194.5946044921875);
    return std::max(s, 0.0f);
}

} // namespace Raster
