#pragma once
// One SVG `text` element for the reader: its characters with their styles
// and positioning attributes, gathered in document order from the element,
// its `tspan`s and `textPath`s, and laid out into glyph outlines.
//
// Characters: white space is handled as SVG 2 does for the default
// xml:space (new lines and tabs are blanks, a blank after a blank or at the
// start is dropped, blanks at the end are dropped); with
// xml:space="preserve" every character stays, new lines and tabs as blanks.
// Characters are counted in code points.
//
// Positions: x, y, dx, dy and rotate lists apply to the characters of the
// element that gives them, the innermost list that has a value for a
// character winning; a rotate list's last value holds for the element's
// characters after it. A character with an absolute x or y starts a new text
// chunk, which text-anchor (of its first character) shifts by its whole
// advance or half of it. textLength stretches or squeezes the characters of
// its element to the length, by their spacing (lengthAdjust="spacing") or by
// scaling the glyphs along the baseline ("spacingAndGlyphs").
//
// textPath: the characters of a textPath element are set along its path,
// each glyph centred at its distance along the path (startOffset plus its
// advance) and turned with the path's direction there; y and dy move glyphs
// off the path. Glyphs whose centre falls outside the path are not drawn.
//
// Layout: runs of characters of one style and without positioning of their
// own are laid out together (svgtext.h: shaping, kerning, fallback fonts);
// a character with its own dx, dy or rotate, or in a textLength span, is laid
// out alone.
//
// Units: the text element's user units, y downwards. Thread: any, as svgtext.h.

#include "vector/svgtext.h"

#include <string>
#include <string_view>
#include <vector>

class SvgTextBlock {
public:
    enum Anchor { Start, Middle, End };
    enum Attribute { X, Y, Dx, Dy, Rotate, kAttributes };

    struct Style {
        TextFontRequest font;
        Anchor anchor = Start;
        int paint = 0;  // the caller's index of the paint its outlines take
    };

    // Glyph outlines of one run of characters, in the text's user units.
    struct Outline {
        int paint;
        std::vector<std::vector<double>> subpaths;
    };

    int AddStyle(const Style &style);
    // A path for textPath: subpaths of cubic segments in user units.
    int AddPath(const std::vector<std::vector<double>> &subpaths, double startOffset, bool startOffsetPercent);

    // Text of an element in UTF-8, with the style and path (-1: none) it is set in.
    void AddText(std::string_view utf8, int style, int path, bool preserveSpace);
    int Size() const { return int(characters_.size()); }

    // The values of an element's list for its characters from `start` on;
    // `depth` is the element's nesting within the text (inner lists win).
    // Each answers a handle, given back with the end of the element's
    // characters once they are all added.
    int AddList(Attribute attribute, int start, int depth, std::vector<double> values);
    int AddTextLength(int start, int depth, double length, bool scaleGlyphs);
    void EndList(int handle, int end) { lists_[std::size_t(handle)].end = end; }
    void EndTextLength(int handle, int end) { stretches_[std::size_t(handle)].end = end; }

    // Outlines of every run, and the families that were asked for but not
    // installed, each with the family drawn instead (once each).
    void Layout(std::vector<Outline> &outlines, std::vector<std::pair<std::string, std::string>> &fallbacks);

private:
    struct Character {
        char32_t code;
        int style;
        int path;
        bool preserve;  // kept by xml:space="preserve"
    };
    struct List {
        Attribute attribute;
        int start, end, depth;
        std::vector<double> values;
    };
    struct Stretch {
        int start, end, depth;
        double length;
        bool scaleGlyphs;
    };
    struct Path {
        std::vector<double> points;   // x, y of a polygon along the path
        std::vector<double> lengths;  // distance from the start to each point
        double startOffset;
    };
    struct Piece {
        int start, end;  // characters
        double x = 0, y = 0;  // origin: user units, or distance along and off the path
        double rotate = 0;
        double scale = 1, extra = 0;  // of the advance, from textLength
        int chunk = 0;
        TextPieceLayout layout;
    };

    struct Resolved {
        bool has[kAttributes] = {false, false, false, false, false};
        double value[kAttributes] = {0, 0, 0, 0, 0};
    };

    std::vector<Resolved> ResolveLists() const;
    std::vector<Piece> MakePieces(const std::vector<Resolved> &resolved, std::vector<int> &stretchOf) const;
    void PlacePieces(std::vector<Piece> &pieces, const std::vector<Resolved> &resolved,
                     const std::vector<int> &stretchOf) const;
    void EmitPiece(const Piece &piece, std::vector<Outline> &outlines) const;
    bool PointOnPath(const Path &path, double distance, double &x, double &y, double &angle) const;

    std::vector<Character> characters_;
    std::vector<Style> styles_;
    std::vector<Path> paths_;
    std::vector<List> lists_;
    std::vector<Stretch> stretches_;
};
