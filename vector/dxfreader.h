#pragma once
// DXF drawings (the text exchange format of CAD programs) for the vector
// converter: a DXF file becomes an SVG document in millimetres, which the
// window shows and the SVG reader reads like any other drawing, so nothing
// downstream needs to know the file was DXF. The DXF text is read with
// dxflib (Debian's libdxflib).
//
// Entities: LINE, LWPOLYLINE and POLYLINE (2D, with bulges, closed or not),
// CIRCLE, ARC, ELLIPSE (whole or in part), SPLINE (degree 1 to 3 without
// weights exactly as cubic Bézier segments; with weights, of a higher
// degree or given by fit points alone, within `tolerance` millimetres) and
// INSERT of blocks (base point, position, scale, rotation, rows and columns,
// nested up to kMaxDxfInsertDepth), in model space. Arcs become cubic
// segments of at most 22.5 degrees (within 7e-8 of their radius). Entities
// whose extrusion points down (a mirrored plane) are mirrored as CAD draws
// them. Layers that are off or frozen, and the Defpoints layer, are left
// out; text, dimensions, hatches, points and other entities are left out,
// and the messages say how many.
//
// Units: $INSUNITS (inches, feet, millimetres, centimetres, metres and the
// rest of its table); none or unitless counts as millimetres. The document
// is the drawing's exact extent (the extremes of its curves) at its real
// size: width and height in mm, a viewBox of the same numbers, y downwards.
// Closed outlines of a layer are one filled path (even-odd, so holes stay
// holes) with a stroke; open ones are stroked only.
//
// Failure: false, with `problem` naming what is wrong, for text that is not
// ASCII DXF (a binary DXF, a group code that is not a number), a drawing
// with nothing to draw or reaching beyond 1000 km, and a drawing past the
// bounds (kMaxDxfInstances entity instances through inserts, the SVG
// reader's point bound). A hostile file cannot hang or exhaust memory: the
// text is checked and cut to what dxflib reads safely before dxflib sees it
// (lines cut to its line buffer, counts it allocates for cut to what the
// entity holds, values before their count left out).
//
// Thread: any; dxflib itself is called by one thread at a time (it keeps a
// counter of its own). Never throws except std::bad_alloc.

#include <cstddef>
#include <string>
#include <vector>

constexpr int kMaxDxfInsertDepth = 32;
constexpr long kMaxDxfInstances = 200000;

struct DxfDocument {
    std::string svg;                    // the SVG document, UTF-8
    double width = 0, height = 0;       // mm
    double left = 0, top = 0;           // the viewBox's corner: x and the DXF's y negated, in mm
    std::vector<std::string> messages;  // what was left out, English sentences without the file name
};

bool ConvertDxf(const char *text, std::size_t size, double tolerance, DxfDocument &document, std::string &problem);

// True when the name ends in ".dxf", in any case.
bool IsDxfName(const std::string &name);
