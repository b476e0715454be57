// Dashing of cubic paths: lengths from a chord table per segment, cuts at the
// parameter where each dash begins and ends.

#include "vector/svgdash.h"

#include <cmath>

namespace {

constexpr int kChords = 64;


struct LengthTable {
    double at[kChords + 1];  // length from the segment's start to t = i / kChords

    explicit LengthTable(const double p[8])
    {
        double px = p[0], py = p[1];
        at[0] = 0;
        for (int i = 1; i <= kChords; ++i) {
            const double t = double(i) / kChords, mt = 1 - t;
            const double x = mt * mt * mt * p[0] + 3 * mt * mt * t * p[2] + 3 * mt * t * t * p[4] + t * t * t * p[6];
            const double y = mt * mt * mt * p[1] + 3 * mt * mt * t * p[3] + 3 * mt * t * t * p[5] + t * t * t * p[7];
            at[i] = at[i - 1] + std::hypot(x - px, y - py);
            px = x;
            py = y;
        }
    }
    double Total() const { return at[kChords]; }

    // The parameter where the length from the start is s (0 <= s <= Total()).
    double ParameterAt(double s) const
    {
        int lo = 0, hi = kChords;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (at[mid] <= s ? lo : hi) = mid;
        }
        const double span = at[hi] - at[lo];
        const double f = span > 0 ? (s - at[lo]) / span : 0;
        return (lo + std::fmin(std::fmax(f, 0.0), 1.0)) / kChords;
    }
};

class Dasher {
public:
    Dasher(const std::vector<double> &pattern, double offset, std::vector<ClippedPath> &out) : out_(out)
    {
        pattern_ = pattern;
        if (pattern_.size() % 2 == 1)
            pattern_.insert(pattern_.end(), pattern.begin(), pattern.end());
        double period = 0;
        for (double v : pattern_)
            period += v;
        offset = std::fmod(offset, period);
        if (offset < 0)
            offset += period;
        // Walk the pattern up to the offset.
        index_ = 0;
        left_ = pattern_[0];
        while (offset > 0 && offset >= left_) {
            offset -= left_;
            Advance();
        }
        left_ -= offset;
        while (left_ <= 0 && !On())
            Advance();  // a gap of zero length at the start
    }

    // False when the pattern would take more than kMaxDashSteps turns.
    bool Segment(const double p[8])
    {
        const LengthTable lengths(p);
        const double total = lengths.Total();
        double s = 0, t = 0;
        while (total - s > left_) {
            if (++steps_ > kMaxDashSteps)
                return false;
            s += left_;
            const double next = lengths.ParameterAt(s);
            if (On())
                Keep(p, t, next);
            else
                pieceOpen_ = false;
            t = next;
            Advance();
        }
        left_ -= total - s;
        if (On())
            Keep(p, t, 1);
        else
            pieceOpen_ = false;
        return true;
    }

    std::size_t firstPiece = std::size_t(-1);  // a piece that began at the path's start
    bool EndsOn() const { return On() && pieceOpen_; }

private:
    bool On() const { return index_ % 2 == 0; }
    void Advance()
    {
        index_ = (index_ + 1) % pattern_.size();
        left_ = pattern_[index_];
    }

    void Keep(const double p[8], double t0, double t1)
    {
        if (!(t1 > t0))
            return;
        double part[8];
        CubicPart(p, t0, t1, part);
        if (t1 >= 1) {
            part[6] = p[6];
            part[7] = p[7];
        }
        if (!pieceOpen_) {
            if (atStart_ && t0 <= 0)
                firstPiece = out_.size();
            out_.push_back({{part[0], part[1]}, false});
            pieceOpen_ = true;
        }
        out_.back().points.insert(out_.back().points.end(), part + 2, part + 8);
    }

    std::vector<double> pattern_;
    std::size_t index_ = 0;
    double left_ = 0;  // length left of the current dash or gap
    std::vector<ClippedPath> &out_;
    bool pieceOpen_ = false;
    long steps_ = 0;

public:
    bool atStart_ = true;
};

}  // namespace

bool DashPath(const double *points, int pointCount, bool closed, const std::vector<double> &pattern, double offset,
              std::vector<ClippedPath> &out)
{
    const std::size_t firstOut = out.size();
    Dasher dasher(pattern, offset, out);
    for (int s = 0; 3 * s + 3 < pointCount; ++s) {
        if (!dasher.Segment(points + 6 * s)) {
            out.resize(firstOut);
            return false;
        }
        dasher.atStart_ = false;
    }
    const std::size_t first = dasher.firstPiece;
    if (closed && dasher.EndsOn() && first == firstOut && out.size() - firstOut >= 2) {
        std::vector<double> &last = out.back().points;
        last.insert(last.end(), out[first].points.begin() + 2, out[first].points.end());
        out.erase(out.begin() + std::ptrdiff_t(first));
    }
    return true;
}
