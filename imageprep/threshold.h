#pragma once
// Black/white conversions of a picture for the threshold editor. Pure functions
// on QImage, usable without a window: each returns a new image and leaves its
// argument alone. Pixels are read as 32-bit ARGB (other formats are converted
// first); a null picture gives a null result. The gray value of a pixel is
// (11 R + 16 G + 5 B) / 32 in integers. Any thread; the two threshold functions
// share large pictures out to a few helper threads and return when all are done.

#include <QImage>

// Gray value of one 32-bit pixel.
inline int PixelGray(QRgb p)
{
    return (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
}

// Thresholded copy: opaque black where the gray value is at most t, transparent
// white (0x00FFFFFF) elsewhere. A fully transparent black pixel is background
// and always becomes transparent white.
QImage ThresholdImage(const QImage &source, int t);

// Otsu's automatic threshold: the t for ThresholdImage that best separates the
// picture's gray values into a dark class (g <= t) and a light one (largest
// variance between the two classes; the middle of a run of equally good
// values). Fully transparent pixels are background and not counted. A picture
// with a single gray value, or none, gives 127.
int OtsuThreshold(const QImage &source);

// The lowest gray value of a pixel that ThresholdImage can turn black (every
// pixel but fully transparent black ones), or 256 when there is none: at any
// t below it the thresholded picture has nothing dark.
int DarkestGray(const QImage &source);

// Inverted threshold: opaque white where the gray value is below t, opaque black
// elsewhere.
QImage InvertedThreshold(const QImage &source, int t);

// Edge band of a black/white picture: white where a light pixel has enough
// opaque black pixels around it (weighted by distance, out to 3 pixels), black
// everywhere else.
QImage BorderFilter(const QImage &image);

// 8-bit grayscale copy for gray-mode engraving. Transparent parts are laid onto
// white first, so a transparent background stays background (an opaque picture
// converts unchanged).
QImage GrayscaleOnWhite(const QImage &source);

// Local-mean threshold over a square window of about an eighth of the width:
// black where the pixel is darker than 85 % of the window's mean, else white.
QImage AdaptiveThreshold(const QImage &source);
