#pragma once
// printf-style number conversions into a character buffer, always with a point
// as decimal separator whatever the process's locale. The output equals the C
// library's "%d" and "%.Nf" in the C locale, rounding included.
// Each function writes at most kMaxNumberChars characters at out and returns
// the end of what it wrote; nothing is terminated.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

constexpr int kMaxNumberChars = 64;

// "%d"
inline char *FormatInt(char *out, std::int64_t value)
{
    return std::to_chars(out, out + kMaxNumberChars, value).ptr;
}

// "%.Nf" with N = decimals (0 to 6); nan and inf come out as "nan", "-nan", "inf", "-inf".
// Fast path: the value scaled by 10^N is rounded to an integer whenever the
// product is clearly away from a halfway point (its error is below half an ulp);
// values near a tie, very large values and non-finite ones go to std::to_chars,
// which rounds the exact binary value as printf does.
inline char *FormatFixed(char *out, double value, int decimals)
{
    static constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals >= 0 && decimals <= 6 && std::isfinite(value)) {
        const double scaled = std::fabs(value) * kPowersOfTen[decimals];
        if (scaled < 1e15) {
            std::uint64_t n = std::uint64_t(scaled);
            const double fraction = scaled - double(n);
            if (std::fabs(fraction - 0.5) > 1e-15 * (scaled + 1)) {
                n += fraction > 0.5 ? 1 : 0;
                // Digits from the right, two at a time, at least decimals + 1 of them.
                static constexpr char kPairs[] =
                    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                    "8081828384858687888990919293949596979899";
                char digits[24];
                char *first = digits + sizeof digits;
                while (n >= 100) {
                    first -= 2;
                    std::memcpy(first, kPairs + 2 * (n % 100), 2);
                    n /= 100;
                }
                if (n >= 10) {
                    first -= 2;
                    std::memcpy(first, kPairs + 2 * n, 2);
                } else {
                    *--first = char('0' + n);
                }
                while (digits + sizeof digits - first <= decimals)
                    *--first = '0';
                const int length = int(digits + sizeof digits - first);
                if (std::signbit(value))
                    *out++ = '-';
                for (int i = 0; i < length - decimals; ++i)
                    *out++ = first[i];
                if (decimals > 0) {
                    *out++ = '.';
                    for (int i = length - decimals; i < length; ++i)
                        *out++ = first[i];
                }
                return out;
            }
        }
    }
    return std::to_chars(out, out + kMaxNumberChars, value, std::chars_format::fixed, decimals).ptr;
}
