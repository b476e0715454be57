#pragma once
// Preparation of a parsed SVG document for the reader's traversal: rewrites
// the values the traversal library does not understand into ones it does, in
// place in the document tree (new text comes from the document's own pool).
//
// - Length units of CSS 3 in geometry attributes (x, y, width, height, r, rx,
//   ry, cx, cy, x1, y1, x2, y2) and in font-size, as attributes or in `style`:
//   vw, vh, vmin, vmax (of the outermost viewport) and rem (of the root's
//   font-size, 16 px unless set in px) become px; q becomes mm; ch becomes
//   half an em. A font-size in percent becomes em of the parent's size.
// - `ellipse` radii given as `auto` or left out take the other radius.
// - A CSS `transform` property in `style` replaces the `transform` attribute,
//   translated into SVG's transform syntax (lengths in px or absolute units,
//   angles in deg, rad, grad or turn).
// - `transform-origin` (attribute or property) wraps the transform in a
//   translation to the origin and back. Keywords and percentages refer to the
//   outermost viewport's viewBox (or its size when it has none).
// - Numbers of a `transform` that follow one another without a separator
//   ("translate(-.5-.5)", "scale(.5.5)") are separated.
// - The document's style sheets are applied first (svgstylesheet.h), so the
//   rewrites above see the declarations they give.
// Values that do not parse are left as written, so the traversal ignores them
// as before.
//
// Failure: false, with `problem` saying why, when the style sheets pass their
// bounds; the document is then not to be read.
//
// Thread: any; works on the one document given. Throws only std::bad_alloc
// (and rapidxml's parse_error, never raised here).

#include <rapidxml_ns/rapidxml_ns.hpp>

#include <string>

bool PrepareSvgDocument(rapidxml_ns::xml_document<> &document, rapidxml_ns::xml_node<> *root, std::string &problem);
