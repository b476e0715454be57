#pragma once
// Progress and problem lines of the contour converter, written to the stream
// a conversion names (VectorParams::diagnostics: standard output unless the
// caller says otherwise; the command line keeps its standard output for the
// time estimate). A null stream drops the lines. Each line goes out with one
// write, so conversions side by side never mix the characters of their lines.
// Numbers use the same locale-independent conversions as the G-code.

#include <cstdio>

// Prints text and a line end.
void PrintDiagnostic(std::FILE *out, const char *text);

// Prints text, then each value: "%d" for ints, "%f" for doubles, separated as the
// caller's text pieces say. Small helpers for the fixed diagnostic lines.
void PrintDiagnosticInts(std::FILE *out, const char *first, long a, const char *second = nullptr, long b = 0);
void PrintBounds(std::FILE *out, float minX, float minY, float maxX, float maxY);
void PrintSkippedPoint(std::FILE *out, float px, float minX);
void PrintSkippedPointY(std::FILE *out, int position);
void PrintCantOpen(std::FILE *out, const char *fileName);
// "error: travel Z <travel> is not above the cut Z <cut>"
void PrintTravelBelowCut(std::FILE *out, float travelZ, float cutZ);

// Reorder progress: "reorder ", then "%d... " per pass (flushed), then a line end.
void PrintReorderStart(std::FILE *out);
void PrintReorderPass(std::FILE *out, int pass);
void PrintReorderEnd(std::FILE *out);
