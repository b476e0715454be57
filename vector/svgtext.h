#pragma once
// Glyph outlines of SVG text through Qt's font machinery (fontconfig on
// Linux): a piece of text in one font, shaped and kerned as Qt lays it out,
// with CSS letter and word spacing, as glyph outlines of cubic segments.
//
// Fonts: `families` is the CSS font-family list as written; the first family
// that is installed is used, a generic family (serif, sans-serif, monospace,
// cursive, fantasy) stands for the font fontconfig gives it, and when none is
// installed Qt's matching falls back through fontconfig. usedFamily names the
// family whose glyphs were drawn; fellBack tells that a named family was not
// installed. Characters the font lacks come from the font Qt substitutes
// for them.
//
// Units: the caller's user units; the outlines are placed with the piece's
// start on the baseline at (0, 0), y downwards, and scaled from a layout at
// kTextLayoutPixels, so hinting and rounding of small sizes do not move them.
//
// Availability: Qt's fonts need a QGuiApplication (the application, the
// command line and the test suites on the offscreen platform have one);
// without one TextAvailable() is false and nothing is laid out.
//
// Thread: any (Qt's font database is locked for threads where fontconfig
// serves it). Never throws except std::bad_alloc.

#include <string>
#include <vector>

constexpr double kTextLayoutPixels = 1024;

struct TextFontRequest {
    std::string families;  // CSS font-family, as written
    int weight = 400;      // CSS 100 ... 900
    bool italic = false;
    double size = 16;  // user units
    double letterSpacing = 0, wordSpacing = 0;  // user units, added after each character / space
};

struct TextGlyph {
    double x = 0, y = 0;   // origin relative to the piece's start
    double advance = 0;    // along the baseline, letter spacing included
    std::vector<std::vector<double>> subpaths;  // start point and three points per cubic, relative to its origin
};

struct TextPieceLayout {
    std::vector<TextGlyph> glyphs;  // in visual order
    double advance = 0;             // the piece's whole advance
    std::string usedFamily;
    bool fellBack = false;
};

bool TextAvailable();

// Lays out `text` (code points). False when no font could be had.
bool LayoutTextPiece(const std::u32string &text, const TextFontRequest &font, TextPieceLayout &layout);
