#pragma once
// A job of several layers converted into one local.gcode: each layer is a Job
// of its own artwork and settings (mode, power, feeds, passes, tolerance,
// raster and cutting settings), and all are written for the machine and the
// dialect of the first layer, in the order given.
//
// The file: the start of the first layer's kind of file (the house format:
// its header, the frame preview of the rectangle around every layer, and the
// pause; grbl: the header lines), then each layer's part as its converter
// writes it into the open file (raster/bitmap2gcode.h SetLayerFile,
// vector/contourconversion.h ConvertDrawingLayer), as many times as its
// passes, then the end of the first layer's kind of file. A layer's part is
// what a file of that artwork alone holds between its start and its end
// (grbl: from the travel to its frame's first corner), so every layer
// switches its laser or spindle on and off itself, and a travel between two
// layers never burns.
//
// The running time is that of reading the whole file back (--estimate): one
// job clock times it as it is written, the fixed parts read as text and the
// layers' lines told to it by their writers.
//
// Units as in jobexport.h. Threads: the conversion runs on the caller's thread
// (the window's worker); a raster layer's rows go through the raster writer's
// own threads. Failure: nothing is left in local.gcode when any layer cannot
// be converted, the file cannot be written whole, the layers mix CNC and
// laser work, or a layer's CNC heights or feeds are refused.

#include "app/jobexport.h"

#include <QRectF>

#include <cstdio>
#include <vector>

namespace JobExport {

// True when some layers are CNC work and others laser work: one file runs
// one tool.
bool MixesTools(const std::vector<Job> &layers);

// The rectangle around every layer's frame, in workspace millimetres
// (top-left origin, y downwards); empty without layers.
QRectF LayersFrame(const std::vector<Job> &layers);

// Converts the layers into local.gcode, as ConversionRun does for a job of
// several layers. `progress` counts the layers' passes done of all of them.
ConversionResult ConvertLayers(const std::vector<Job> &layers, const Progress &progress = {},
                               std::FILE *diagnostics = stdout);

}  // namespace JobExport
