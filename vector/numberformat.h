#pragma once
// printf-style number conversions into a character buffer, always with a point
// as decimal separator whatever the process's locale (std::to_chars).
// Each function writes at most kMaxNumberChars characters at out and returns
// the end of what it wrote; nothing is terminated.

#include <charconv>
#include <cstdint>

constexpr int kMaxNumberChars = 64;

// "%d"
inline char *FormatInt(char *out, std::int64_t value)
{
    return std::to_chars(out, out + kMaxNumberChars, value).ptr;
}

// "%.Nf" with N = decimals (0 to 6); nan and inf come out as "nan", "-nan", "inf", "-inf".
inline char *FormatFixed(char *out, double value, int decimals)
{
    return std::to_chars(out, out + kMaxNumberChars, value, std::chars_format::fixed, decimals).ptr;
}
