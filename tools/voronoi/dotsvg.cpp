/*
 * Formats the dots as SVG text straight into the target file, one piece at a time. The first piece
 * that fails stops the rest; the caller then gets false, and what was already written may stay on
 * disk.
 */
#include "dotsvg.h"

#include <QFile>

#include <cstdio>

namespace {

// Appends one printf-formatted line to the file; false when writing fails.
template <typename... Args>
bool WriteLine(QFile &file, const char *format, Args... args)
{
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length the full text needs, so 160 or more means it was cut, and
    // nothing is written.
    return n > 0 && n < int(sizeof line) && file.write(line, n) == n;
}

} // namespace

bool WriteDotsSvg(const QString &path, const std::vector<Dot> &dots, double radius,
                  const QSize &size, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    bool ok = WriteLine(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") &&
              WriteLine(file,
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d\" "
                        "height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                        size.width(), size.height(), size.width(), size.height()) &&
              WriteLine(file, "<g fill=\"#000000\" stroke=\"none\">\n");
    for (size_t i = 0; ok && i < dots.size(); ++i)
        ok = WriteLine(file, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%g\"/>\n", dots[i].x, dots[i].y,
                       radius);
    ok = ok && WriteLine(file, "</g>\n</svg>\n");
    // QFile buffers writes, so a full disk may show up only at this flush.
    if (ok && file.flush())
        return true;
    *error = file.errorString();
    return false;
}
