#pragma once
// The number formats of every G-code file, each named after its rounding rule.
// Every function writes ASCII text at `out` (room for kMaxNumberChars bytes),
// returns the end of what it wrote and writes no terminator; the decimal
// separator is always a point, whatever the locale. Pure functions, any thread.
//
// Half away from zero, byte for byte what Qt writes for the same value:
//  - FormatSignificant6HalfAway: QString::arg(double), 'g' with six significant
//    digits, trailing zeros dropped (100.0625 -> "100.063", printf gives "100.062").
//  - FormatSignificant6HalfAwayFast: the same text, faster for magnitudes from
//    1 to 99999 (the coordinates of a traced drawing).
//  - FormatFixed3HalfAway: QString::number(value, 'f', 3).
// Half to even on the exact binary value, byte for byte the C library's "%.Nf"
// in the C locale:
//  - FormatFixedHalfEven (0 to 6 decimals), and for floats the packed fast
//    forms PackFloatFixedHalfEven / FormatFloatFixedHalfEven (1 to 4 decimals).
//  - FormatTrimmedFixed3HalfEven: "%.3f" with trailing zeros and a bare point
//    dropped and "-0" written as "0" (numbers without exponent, as every
//    controller reads them).
// FormatInteger: plain decimal ("%d").
//
// The fast forms round with plain IEEE double arithmetic, so this code must
// not be built with value-changing options such as -ffast-math.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace GcodeNumbers {

constexpr int kMaxNumberChars = 400;

char *FormatSignificant6HalfAway(char *out, double value);
char *FormatSignificant6HalfAwayFast(char *out, double value);
// The digits FormatSignificant6HalfAwayFast writes where it takes its fast
// path, as one integer (no sign, no point) and the count of decimals among
// them; false where it does not (the text is then FormatSignificant6HalfAway's).
bool Significant6HalfAwayDigits(double value, std::uint64_t *digits, int *decimals);
char *FormatFixed3HalfAway(char *out, double value);
char *FormatInteger(char *out, std::int64_t value);
char *FormatTrimmedFixed3HalfEven(char *out, double value);


// "%.Nf" with N = decimals (0 to 6); nan and inf come out as "nan", "-nan", "inf", "-inf".
// Fast path: the value scaled by 10^N is rounded to an integer whenever the
// product is clearly away from a halfway point (its error is below half an ulp);
// values near a tie, very large values and non-finite ones go to std::to_chars,
// which rounds the exact binary value as printf does.
inline char *FormatFixedHalfEven(char *out, double value, int decimals)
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

namespace detail {

// "00" ... "99" as 16-bit values holding the first digit in the low byte.
struct DigitPairs {
    std::uint16_t value[100];
    constexpr DigitPairs() : value()
    {
        for (int i = 0; i < 100; ++i)
            value[i] = std::uint16_t(('0' + i / 10) | (('0' + i % 10) << 8));
    }
};
static constexpr DigitPairs kDigitPairs{};

// Stores eight characters held first-in-the-low-byte, in one store.
inline void StoreEight(char *out, std::uint64_t text)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    text = __builtin_bswap64(text);
#endif
    std::memcpy(out, &text, sizeof text);
}

constexpr std::uint32_t PowerOfTen(int n) { return n == 0 ? 1 : 10 * PowerOfTen(n - 1); }

}  // namespace detail

// The text of a number packed in one 64-bit word, the first character in the
// low byte, and its length (at most 8).
struct PackedText {
    std::uint64_t text = 0;
    int length = 0;
};

inline char *StorePacked(char *out, const PackedText &packed)
{
    detail::StoreEight(out, packed.text);
    return out + packed.length;
}

// "%.Nf" of a float with N = Decimals (1 to 4), packed, for values whose text
// fits in eight characters: an integer part of up to four digits (three with
// four decimals). Returns false for other values (large, nan, inf): use
// FormatFixedHalfEven for those. Pack once, store as often as the text is needed:
// storing never reads back what was written before.
//
// A float times 10^N is exact in double, so rounding that product to an
// integer in the current (round to nearest even) mode rounds the exact binary
// value, as the C library does: above one half up, exactly one half to even.
template <int Decimals>
inline bool PackFloatFixedHalfEven(float value, PackedText &packed)
{
    static_assert(Decimals >= 1 && Decimals <= 4, "one to four decimals");
    using namespace detail;
    constexpr std::uint32_t kScale = PowerOfTen(Decimals);
    constexpr int kWholeDigits = Decimals < 4 ? 4 : 3;
    const double scaled = std::fabs(double(value)) * double(kScale);
    if (!(scaled < double(PowerOfTen(kWholeDigits) * kScale - 1)))  // also false for nan
        return false;
    // Adding and taking away 2^52 leaves the nearest integer (ties to even).
    const std::uint32_t n = std::uint32_t((scaled + 0x1p52) - 0x1p52);
    const std::uint32_t whole = n / kScale, part = n % kScale;

    // The whole part padded to kWholeDigits, the point, the decimals: eight
    // characters at most ("dddd.ddd", "ddd.dddd").
    std::uint64_t text;
    if constexpr (kWholeDigits == 4)
        text = kDigitPairs.value[whole / 100] | std::uint64_t(kDigitPairs.value[whole % 100]) << 16;
    else
        text = ('0' + whole / 100) | std::uint64_t(kDigitPairs.value[whole % 100]) << 8;
    text |= std::uint64_t('.') << (8 * kWholeDigits);
    constexpr int kPart = 8 * (kWholeDigits + 1);
    if constexpr (Decimals == 1)
        text |= std::uint64_t('0' + part) << kPart;
    else if constexpr (Decimals == 2)
        text |= std::uint64_t(kDigitPairs.value[part]) << kPart;
    else if constexpr (Decimals == 3)
        text |= std::uint64_t('0' + part / 100) << kPart | std::uint64_t(kDigitPairs.value[part % 100]) << (kPart + 8);
    else
        text |= std::uint64_t(kDigitPairs.value[part / 100]) << kPart
            | std::uint64_t(kDigitPairs.value[part % 100]) << (kPart + 16);
    // Leading zeros to drop: the '0' characters before the first other digit,
    // all but the last whole digit. The bit at the last one stops the count.
    constexpr std::uint32_t kZeros = 0x30303030u >> (8 * (4 - kWholeDigits));
    constexpr std::uint32_t kStop = 1u << (8 * (kWholeDigits - 1));
    const int padding = __builtin_ctz((std::uint32_t(text) ^ kZeros) | kStop) / 8;
    int length = kWholeDigits + 1 + Decimals - padding;
    text >>= 8 * padding;
    if (std::signbit(value)) {
        if (length == 8)
            return false;
        text = text << 8 | '-';
        ++length;
    }
    packed.text = text;
    packed.length = length;
    return true;
}

// A key of the text "%.Nf" gives: two values whose keys are equal and below
// 2^52 in size have the same text. Cheaper than packing, to see whether a text
// packed before can be stored again.
template <int Decimals>
inline double FloatFixedKey(float value)
{
    constexpr double kScale = detail::PowerOfTen(Decimals);
    const double rounded = (std::fabs(double(value)) * kScale + 0x1p52) - 0x1p52;
    return std::signbit(value) ? -1 - rounded : rounded;
}

// "%.Nf" of a float with N = Decimals (1 to 4), the same text as FormatFixedHalfEven;
// fast for short texts (see PackFloatFixedHalfEven). May write scratch bytes past the
// returned end, within kMaxNumberChars.
template <int Decimals>
inline char *FormatFloatFixedHalfEven(char *out, float value)
{
    PackedText packed;
    if (PackFloatFixedHalfEven<Decimals>(value, packed))
        return StorePacked(out, packed);
    return FormatFixedHalfEven(out, double(value), Decimals);
}

} // namespace GcodeNumbers
