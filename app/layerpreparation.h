#pragma once
// A layer's artwork made from its source (app/layers.h) as the window made
// it: a picture thresholded at its threshold (or made gray, or taken as its
// prepared picture), written as the working picture and read back, and for
// outline and CNC layers traced; a drawing read from its document. A project
// made anywhere converts the same G-code because every layer is made again
// this way (the command line's project export, the window's reopening).
//
// The working files black_white.jpg and black_white.svg are written on the
// way (the last layer's stay); the threshold remembered in Slice.ini is left
// as it was. A file named by absolute path that is not there is looked for
// by its name beside the project (`projectFolder`), for a project carried to
// another computer with its pictures.
//
// GUI thread (the threshold editor is a widget, never shown here). Failure:
// `problem` names the file and what is wrong; the artwork is then empty.

#include "app/jobexport.h"
#include "app/layers.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

class ImgBinaryEdit;

namespace LayerPreparation {

struct Prepared {
    // The artwork's kind, its picture (raster kinds: the working picture as
    // read back, which the workspace shows) or drawing (outline and CNC),
    // and the picture's width in pixels; placement is the layer's.
    JobExport::Artwork artwork;
    QSizeF placedSize;     // the size the workspace gives the artwork when it is placed
    QByteArray document;   // outline and CNC layers: the SVG document the workspace shows
    QString problem;       // English; empty when the artwork was made

    bool Made() const { return problem.isEmpty(); }
};

// The bytes of the layer's file: embedded, or read from its path (or beside
// the project); empty with `problem` set when there are none.
QByteArray SourceBytes(const Layers::Source &source, const QString &projectFolder, QString *problem);

// Makes the layer's artwork with `editor`, an editor that is not shown.
Prepared Prepare(const Layers::Layer &layer, ImgBinaryEdit &editor, const QString &projectFolder = QString());

}  // namespace LayerPreparation
