#include "raster/tone.h"

#include <algorithm>
#include <cmath>

namespace Raster {

bool ToneAllowed(const Tone &tone)
{
    return std::abs(tone.brightness) <= kToneLimit && std::abs(tone.contrast) <= kToneLimit
        && tone.gamma >= kGammaMin && tone.gamma <= kGammaMax;
}

std::array<uchar, 256> ToneCurve(const Tone &tone)
{
    std::array<uchar, 256> curve{};
    const int contrast = std::clamp(tone.contrast, -kToneLimit, kToneLimit);
    const double spread = contrast >= 0 ? (contrast == kToneLimit ? 1e12 : 100.0 / (100.0 - contrast))
                                        : (100.0 + contrast) / 100.0;
    const double gamma = std::clamp(tone.gamma, kGammaMin, kGammaMax);
    for (int g = 0; g < 256; ++g) {
        double v = g + std::clamp(tone.brightness, -kToneLimit, kToneLimit) * 255.0 / 100.0;
        v = std::clamp(127.5 + (v - 127.5) * spread, 0.0, 255.0);
        v = 255.0 * std::pow(v / 255.0, 1.0 / gamma);
        curve[size_t(g)] = uchar(std::lround(std::clamp(v, 0.0, 255.0)));
    }
    return curve;
}

QImage Toned(const QImage &picture, const Tone &tone)
{
    if (tone.Neutral() || picture.isNull())
        return picture;
    const std::array<uchar, 256> curve = ToneCurve(tone);
    if (picture.format() == QImage::Format_Grayscale8) {
        QImage toned = picture.copy();
        for (int r = 0; r < toned.height(); ++r) {
            uchar *pixels = toned.scanLine(r);
            for (int c = 0; c < toned.width(); ++c)
                pixels[c] = curve[pixels[c]];
        }
        return toned;
    }
    QImage toned = picture.convertToFormat(QImage::Format_ARGB32);
    for (int r = 0; r < toned.height(); ++r) {
        QRgb *pixels = reinterpret_cast<QRgb *>(toned.scanLine(r));
        for (int c = 0; c < toned.width(); ++c) {
            if (qAlpha(pixels[c]) == 0)
                continue;  // background, as the threshold editor takes it
            const int g = curve[size_t(qGray(pixels[c]))];
            pixels[c] = qRgba(g, g, g, qAlpha(pixels[c]));
        }
    }
    return toned;
}

}  // namespace Raster
