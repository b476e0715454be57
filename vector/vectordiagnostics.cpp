#include "vector/vectordiagnostics.h"

#include "common/numbers.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One diagnostic line composed in a local buffer, written with one call.
class DiagnosticLine {
public:
    explicit DiagnosticLine(std::FILE *out) : out_(out) {}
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
        if (!out_)
            return;
        std::fwrite(buffer_, 1, used_, out_);
        if (flush)
            std::fflush(out_);
    }

private:
    std::FILE *out_;
    char buffer_[1024];
    std::size_t used_ = 0;
};

}  // namespace

void PrintDiagnostic(std::FILE *out, const char *text) { DiagnosticLine(out).Text(text).Print(); }

void PrintDiagnosticInts(std::FILE *out, const char *first, long a, const char *second, long b)
{
    DiagnosticLine line(out);
    line.Text(first).Int(a);
    if (second)
        line.Text(second).Int(b);
    line.Print();
}

void PrintBounds(std::FILE *out, float minX, float minY, float maxX, float maxY)
{
    DiagnosticLine(out)
        .Text("bounds 0=").Fixed6(minX)
        .Text(" 1=").Fixed6(minY)
        .Text(" 2=").Fixed6(maxX)
        .Text(" 3=").Fixed6(maxY)
        .Print();
}

void PrintSkippedPoint(std::FILE *out, float px, float minX) { DiagnosticLine(out).Text("bezPoints ").Fixed6(px).Text(" ").Fixed6(minX).Print(); }

void PrintSkippedPointY(std::FILE *out, int position) { DiagnosticLine(out).Text("bezPoints y ").Int(position).Print(); }

void PrintCantOpen(std::FILE *out, const char *fileName)
{
    // The name may be longer than a line buffer.
    if (!out)
        return;
    const std::string line = std::string("error: Can't open input ") + fileName + '\n';
    std::fwrite(line.data(), 1, line.size(), out);
}

void PrintReorderStart(std::FILE *out) { DiagnosticLine(out).Text("reorder ").Print(false); }

void PrintReorderPass(std::FILE *out, int pass) { DiagnosticLine(out).Int(pass).Text("... ").Print(false, true); }

void PrintReorderEnd(std::FILE *out) { DiagnosticLine(out).Print(); }

void PrintTravelBelowCut(std::FILE *out, float travelZ, float cutZ)
{
    DiagnosticLine(out).Text("error: travel Z ").Fixed6(travelZ).Text(" is not above the cut Z ").Fixed6(cutZ).Print();
}
