#pragma once
// Travel order of the paths: random 2-opt passes over the path start points,
// driven by the Park–Miller minimal standard generator. The first and the last
// entry of the order are never moved. Constant time per trial apart from the
// reversal an accepted trial makes; no allocation.

#include "vector/segmenttable.h"

#include <cstdint>
#include <ctime>

class ParkMillerRandom {
public:
    // Seeds from a time in seconds, brought into 1 ... 2147483646.
    void SeedFromTime(std::int64_t seconds)
    {
        std::int64_t r = (seconds - 1) % 2147483646;
        if (r < 0)
            r += 2147483646;
        state_ = r + 1;
    }
    void Seed(std::int64_t state) { state_ = state; }

    // state = state × 16807 mod (2^31 - 1), reduced without a division.
    std::int64_t Next()
    {
        const std::uint64_t product = std::uint64_t(state_) * 16807u;
        std::uint64_t reduced = (product & 0x7fffffffu) + (product >> 31);
        if (reduced >= 0x7fffffffu)
            reduced -= 0x7fffffffu;
        state_ = std::int64_t(reduced);
        return state_;
    }

    // Uniform value in [0, 1]: states outside the accepted window are drawn again.
    double Uniform()
    {
        for (;;) {
            const std::int64_t s = Next();
            if (s < 1073741823)
                continue;
            const double u = double(s - 1073741823) / 536870912.0;
            if (u <= 1.0)
                return u;
        }
    }

private:
    std::int64_t state_ = 1;
};

// Number of trials one pass makes for n paths.
inline std::int64_t TrialsPerPass(int pathCount) { return std::int64_t(pathCount) * 800; }

// One pass of n × 800 random 2-opt trials over order[0 .. n-1].
void ImproveOrder(std::int32_t *order, int pathCount, const PathStart *starts, ParkMillerRandom &random);
