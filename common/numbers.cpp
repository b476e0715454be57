#include "common/numbers.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstring>

namespace GcodeNumbers {
namespace {

using Wide = unsigned __int128;

// A finite positive double is exactly mantissa * 2^exponent.
struct ExactBinary {
    std::uint64_t mantissa;
    int exponent;
};

ExactBinary Decompose(double magnitude)
{
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

constexpr int MaxPower10 = 38;  // 10^38 < 2^128

constexpr Wide Power10(int n)
{
    Wide value = 1;
    while (n-- > 0)
        value *= 10;
    return value;
}

struct Powers10 {
    Wide values[MaxPower10 + 1];
    constexpr Powers10() : values()
    {
        for (int n = 0; n <= MaxPower10; ++n)
            values[n] = Power10(n);
    }
};
constexpr Powers10 powers10;

int BitLength(Wide value)
{
    const std::uint64_t high = std::uint64_t(value >> 64);
    if (high != 0)
        return 128 - __builtin_clzll(high);
    const std::uint64_t low = std::uint64_t(value);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// Splits value * 10^power10 into its integer part and whether the rest is at
// least one half, with exact integer arithmetic. False when the numbers do not
// fit into 128 bits (the caller then lets Qt format the value).
bool ScaledFloor(ExactBinary value, int power10, Wide &quotient, bool &halfOrMore)
{
    if (power10 > MaxPower10 || power10 < -MaxPower10)
        return false;
    const Wide scale = powers10.values[power10 < 0 ? -power10 : power10];
    Wide numerator = value.mantissa;
    if (power10 >= 0) {
        if (BitLength(numerator) + BitLength(scale) > 127)
            return false;
        numerator *= scale;
    }
    const int shift = value.exponent;
    if (shift >= 0) {
        if (BitLength(numerator) + shift > 127)
            return false;
        numerator <<= shift;
    }
    if (power10 >= 0 && shift < 0) {
        // Dividing by a power of two: a shift, and the rest is the low bits.
        if (-shift > 126)
            return false;
        const Wide rest = numerator & ((Wide(1) << -shift) - 1);
        quotient = numerator >> -shift;
        halfOrMore = rest >= (Wide(1) << (-shift - 1));
        return true;
    }
    if (power10 >= 0) {
        quotient = numerator;
        halfOrMore = false;
        return true;
    }
    Wide denominator = scale;
    if (shift < 0) {
        if (BitLength(denominator) - shift > 127)
            return false;
        denominator <<= -shift;
    }
    quotient = numerator / denominator;
    const Wide rest = numerator % denominator;
    halfOrMore = rest >= denominator - rest;
    return true;
}

// Writes the decimal digits of value, most significant first.
int WriteDigits(std::uint64_t value, char *out)
{
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    return count;
}

char *CopyText(const QString &text, char *out)
{
    const QByteArray bytes = text.toLatin1();
    const int length = qMin(bytes.size(), kMaxNumberChars);
    std::memcpy(out, bytes.constData(), size_t(length));
    return out + length;
}

// Six significant digits of a positive magnitude: digits[0..5] and the decimal
// exponent of the first digit. False when the integer path cannot hold it.
bool SixDigits(double magnitude, char digits[6], int &exponent10)
{
    const ExactBinary exact = Decompose(magnitude);
    int exponent = int(std::floor(std::log10(magnitude)));
    Wide quotient = 0;
    bool halfOrMore = false;
    // log10 may be one off near powers of ten; correct it from the quotient.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!ScaledFloor(exact, 5 - exponent, quotient, halfOrMore))
            return false;
        if (quotient >= 1000000)
            ++exponent;
        else if (quotient < 100000)
            --exponent;
        else
            break;
    }
    if (quotient < 100000 || quotient >= 1000000)
        return false;
    std::uint64_t rounded = std::uint64_t(quotient) + (halfOrMore ? 1 : 0);
    if (rounded == 1000000) {
        rounded = 100000;
        ++exponent;
    }
    WriteDigits(rounded, digits);
    exponent10 = exponent;
    return true;
}

// "whole.ddd" from a count of thousandths.
char *WriteThousandths(std::uint64_t thousandths, char *out)
{
    char *p = out;
    p += WriteDigits(thousandths / 1000, p);
    const unsigned fraction = unsigned(thousandths % 1000);
    *p++ = '.';
    *p++ = char('0' + fraction / 100);
    *p++ = char('0' + fraction / 10 % 10);
    *p++ = char('0' + fraction % 10);
    return p;
}

} // namespace

char *FormatSignificant6HalfAway(char *out, double value)
{
    if (value == 0) {   // Qt writes "0" for both signed zeros
        out[0] = '0';
        return out + 1;
    }
    char digits[6];
    int exponent = 0;
    if (!std::isfinite(value) || !SixDigits(std::fabs(value), digits, exponent))
        return CopyText(QStringLiteral("%1").arg(value), out);

    int significant = 6;
    while (digits[significant - 1] == '0')
        --significant;

    char *p = out;
    if (value < 0)
        *p++ = '-';
    if (exponent < -4 || exponent >= 6) {
        *p++ = digits[0];
        if (significant > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, size_t(significant - 1));
            p += significant - 1;
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            *p++ = '0';
        p += WriteDigits(std::uint64_t(magnitude), p);
    } else if (exponent >= 0) {
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i)
            *p++ = i < significant ? digits[i] : '0';
        if (significant > whole) {
            *p++ = '.';
            std::memcpy(p, digits + whole, size_t(significant - whole));
            p += significant - whole;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            *p++ = '0';
        std::memcpy(p, digits, size_t(significant));
        p += significant;
    }
    return p;
}

char *FormatFixed3HalfAway(char *out, double value)
{
    if (value == 0) {
        std::memcpy(out, "0.000", 5);
        return out + 5;
    }
    // A single-precision value times 1000 is exact in double (24 + 10 bits), and
    // so is adding one half: rounding half up is then plain floor arithmetic.
    if (value > 0 && value < 1073741824.0 && double(float(value)) == value) {
        const std::uint64_t thousandths = std::uint64_t(std::floor(value * 1000.0 + 0.5));
        return WriteThousandths(thousandths, out);
    }
    Wide scaled = 0;
    bool halfOrMore = false;
    if (!std::isfinite(value) || value < 0 || value >= 1e15
        || !ScaledFloor(Decompose(value), 3, scaled, halfOrMore))
        return CopyText(QString::number(value, 'f', 3), out);

    return WriteThousandths(std::uint64_t(scaled) + (halfOrMore ? 1 : 0), out);
}

char *FormatInteger(char *out, std::int64_t value)
{
    return std::to_chars(out, out + kMaxNumberChars, value).ptr;
}

// Coordinates from 1 to 99999 round the value scaled to a whole number of its
// last digit's units, where the product is clearly away from a tie; the rest,
// and near-ties, go the exact way. The fast path cut writing the traced drawing
// of the 2000 x 2000 benchmark picture (226,000 numbers) from 17 ms to 8 ms.
bool Significant6HalfAwayDigits(double value, std::uint64_t *digits, int *decimals)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1 && magnitude < 1e5))
        return false;
    const int places = magnitude < 10 ? 5 : magnitude < 100 ? 4 : magnitude < 1000 ? 3 : magnitude < 1e4 ? 2 : 1;
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000};
    const double scaled = magnitude * kScale[places];
    std::uint64_t n = std::uint64_t(scaled);
    const double fraction = scaled - double(n);
    if (std::fabs(fraction - 0.5) <= 1e-15 * (scaled + 1))
        return false;
    n += fraction > 0.5 ? 1 : 0;
    int kept = places;  // decimals left once trailing zeros are dropped
    while (kept > 0 && n % 10 == 0) {
        n /= 10;
        --kept;
    }
    *digits = n;
    *decimals = kept;
    return true;
}

char *FormatSignificant6HalfAwayFast(char *out, double value)
{
    std::uint64_t n = 0;
    int kept = 0;
    if (!Significant6HalfAwayDigits(value, &n, &kept))
        return FormatSignificant6HalfAway(out, value);
    char digits[24];
    char *first = digits + sizeof digits;
    do {
        *--first = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (digits + sizeof digits - first <= kept)
        *--first = '0';
    const int length = int(digits + sizeof digits - first);
    if (value < 0)
        *out++ = '-';
    std::memcpy(out, first, size_t(length - kept));
    out += length - kept;
    if (kept > 0) {
        *out++ = '.';
        std::memcpy(out, first + length - kept, size_t(kept));
        out += kept;
    }
    return out;
}


char *FormatTrimmedFixed3HalfEven(char *out, double value)
{
    char *end = FormatFixedHalfEven(out, value, 3);
    char *point = static_cast<char *>(std::memchr(out, '.', size_t(end - out)));
    if (!point)  // nan, inf
        return end;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    if (end - out == 2 && out[0] == '-' && out[1] == '0') {  // "-0.000" of a tiny negative value
        out[0] = '0';
        return out + 1;
    }
    return end;
}

} // namespace GcodeNumbers
