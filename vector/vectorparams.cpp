#include "vector/vectorparams.h"

#include "common/numbers.h"

void VectorParams::SetLaserPower(int power)
{
    laserPower = power;
    char text[GcodeNumbers::kMaxNumberChars + 8] = "M106 S";
    char *end = GcodeNumbers::FormatInteger(text + 6, power);
    *end++ = ' ';
    laserOnLine.assign(text, end);
}
