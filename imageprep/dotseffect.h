#pragma once
// The dots effect: runs the stippling program "voronoi" (with the platform's
// executable suffix) on the picture and renders the dots it writes. The
// program is looked for in KESTROVA_TOOLS_DIR when that is set, else in the
// application's folder. Works in the current folder: writes "point.png", lets
// the program write "ui.svg". Blocks until the program exits. GUI thread (the
// drawing is rendered with Qt SVG). A missing or failing program leaves a blank
// picture; reasons go to the debug channel only.

#include <QImage>
#include <QString>
#include <QStringList>

// "-s" count "-z" radius "point.png" "./ui.svg": the count text as an integer in
// decimal, the radius text as a double in its shortest form ("1.0" gives "1").
QStringList StipplerArguments(const QString &radiusText, const QString &countText);

// Full path of the stippling program.
QString StipplerProgram();

// Saves the picture at sourcePath as "point.png", runs the program with the
// arguments and returns the dots drawn on transparent white, of sourceSize.
QImage RunDotsEffect(const QString &sourcePath, const QSize &sourceSize,
                     const QStringList &arguments);
