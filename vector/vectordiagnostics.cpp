#include "vector/vectordiagnostics.h"

#include "common/numbers.h"

#include <cstdio>
#include <cstring>

namespace {

std::FILE *diagnosticsOutput = stdout;

// One diagnostic line composed in a local buffer, written with one call.
class DiagnosticLine {
public:
    DiagnosticLine &Text(const char *text)
    {
        const std::size_t n = std::strlen(text);
        if (used_ + n + GcodeNumbers::kMaxNumberChars + 2 < sizeof buffer_) {
            std::memcpy(buffer_ + used_, text, n);
            used_ += n;
        }
        return *this;
    }
    DiagnosticLine &Int(long value)
    {
        if (used_ + GcodeNumbers::kMaxNumberChars < sizeof buffer_ - 2)
            used_ = std::size_t(GcodeNumbers::FormatInteger(buffer_ + used_, value) - buffer_);
        return *this;
    }
    DiagnosticLine &Fixed6(double value)
    {
        if (used_ + GcodeNumbers::kMaxNumberChars < sizeof buffer_ - 2)
            used_ = std::size_t(GcodeNumbers::FormatFixedHalfEven(buffer_ + used_, value, 6) - buffer_);
        return *this;
    }
    void Print(bool endLine = true, bool flush = false)
    {
        if (endLine)
            buffer_[used_++] = '\n';
        if (!diagnosticsOutput)
            return;
        std::fwrite(buffer_, 1, used_, diagnosticsOutput);
        if (flush)
            std::fflush(diagnosticsOutput);
    }

private:
    char buffer_[1024];
    std::size_t used_ = 0;
};

}  // namespace

void SetDiagnosticsOutput(std::FILE *out) { diagnosticsOutput = out; }
std::FILE *DiagnosticsOutput() { return diagnosticsOutput; }

void PrintDiagnostic(const char *text) { DiagnosticLine().Text(text).Print(); }

void PrintDiagnosticInts(const char *first, long a, const char *second, long b)
{
    DiagnosticLine line;
    line.Text(first).Int(a);
    if (second)
        line.Text(second).Int(b);
    line.Print();
}

void PrintBounds(float minX, float minY, float maxX, float maxY)
{
    DiagnosticLine()
        .Text("bounds 0=").Fixed6(minX)
        .Text(" 1=").Fixed6(minY)
        .Text(" 2=").Fixed6(maxX)
        .Text(" 3=").Fixed6(maxY)
        .Print();
}

void PrintSkippedPoint(float px, float minX) { DiagnosticLine().Text("bezPoints ").Fixed6(px).Text(" ").Fixed6(minX).Print(); }

void PrintSkippedPointY(int position) { DiagnosticLine().Text("bezPoints y ").Int(position).Print(); }

void PrintCantOpen(const char *fileName)
{
    // The name may be longer than a line buffer: written in pieces.
    if (!diagnosticsOutput)
        return;
    std::fputs("error: Can't open input ", diagnosticsOutput);
    std::fputs(fileName, diagnosticsOutput);
    std::fputs("\n", diagnosticsOutput);
}

void PrintReorderStart() { DiagnosticLine().Text("reorder ").Print(false); }

void PrintReorderPass(int pass) { DiagnosticLine().Int(pass).Text("... ").Print(false, true); }

void PrintReorderEnd() { DiagnosticLine().Print(); }

void PrintTravelBelowCut(float travelZ, float cutZ)
{
    DiagnosticLine().Text("error: travel Z ").Fixed6(travelZ).Text(" is not above the cut Z ").Fixed6(cutZ).Print();
}
