#pragma once
// Progress and problem lines of the contour converter, on standard output.
// Numbers use the same locale-independent conversions as the G-code.

#include <cstdio>

// Where the lines go: standard output unless changed; nullptr drops them (the
// command line keeps its standard output for the time estimate).
void SetDiagnosticsOutput(std::FILE *out);
std::FILE *DiagnosticsOutput();

// Drops the lines while it lives, then restores the output it found.
class QuietDiagnostics {
public:
    QuietDiagnostics() : saved_(DiagnosticsOutput()) { SetDiagnosticsOutput(nullptr); }
    ~QuietDiagnostics() { SetDiagnosticsOutput(saved_); }
    QuietDiagnostics(const QuietDiagnostics &) = delete;
    QuietDiagnostics &operator=(const QuietDiagnostics &) = delete;

private:
    std::FILE *saved_;
};

// Prints text and a line end.
void PrintDiagnostic(const char *text);

// Prints text, then each value: "%d" for ints, "%f" for doubles, separated as the
// caller's text pieces say. Small helpers for the fixed diagnostic lines.
void PrintDiagnosticInts(const char *first, long a, const char *second = nullptr, long b = 0);
void PrintBounds(float minX, float minY, float maxX, float maxY);
void PrintSkippedPoint(float px, float minX);
void PrintSkippedPointY(int position);
void PrintCantOpen(const char *fileName);
// "error: travel Z <travel> is not above the cut Z <cut>"
void PrintTravelBelowCut(float travelZ, float cutZ);

// Reorder progress: "reorder ", then "%d... " per pass (flushed), then a line end.
void PrintReorderStart();
void PrintReorderPass(int pass);
void PrintReorderEnd();
