#pragma once
// Brightness, contrast and gamma of a picture's gray values, applied where the
// picture is prepared for a raster job, before it is dithered or burnt in
// grays. The gray of a pixel is (11R + 16G + 5B) / 32; the curve maps it, in
// this order:
//   brightness b: g + 2.55 b;
//   contrast c: 127.5 + (g - 127.5) k, k = 100 / (100 - c) for c >= 0 (c = 100
//   leaves only black and white), (100 + c) / 100 below (c = -100: all 127.5);
//   clamped to 0 ... 255;
//   gamma y: 255 (g / 255)^(1 / y) (above 1 the middle grays get lighter);
// rounded to the nearest integer. Pure functions, any thread.

#include <QImage>

#include <array>

namespace Raster {

struct Tone {
    int brightness = 0;  // -100 ... 100
    int contrast = 0;    // -100 ... 100
    double gamma = 1.0;  // 0.1 ... 10

    bool Neutral() const { return brightness == 0 && contrast == 0 && gamma == 1.0; }
    bool operator==(const Tone &o) const
    {
        return brightness == o.brightness && contrast == o.contrast && gamma == o.gamma;
    }
    bool operator!=(const Tone &o) const { return !(*this == o); }
};

constexpr int kToneLimit = 100;                   // of brightness and contrast, either way
constexpr double kGammaMin = 0.1, kGammaMax = 10;  // of gamma
bool ToneAllowed(const Tone &tone);

// The curve of every gray value.
std::array<uchar, 256> ToneCurve(const Tone &tone);

// The picture with every pixel's gray taken through the curve: an 8-bit gray
// picture stays one; any other becomes ARGB32 gray (g, g, g) with the pixel's
// own alpha, fully transparent pixels as they were, so transparent parts stay
// background. A neutral tone, or a null
// picture, gives the picture itself.
QImage Toned(const QImage &picture, const Tone &tone);

}  // namespace Raster
