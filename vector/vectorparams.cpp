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

DrawingMapping MachineMapping(const DrawingMapping &mapping)
{
    DrawingMapping m = mapping;
    m.left = m.frameLeft;
    m.right = m.frameRight;
    m.top = m.frameBottom;  // machine Y grows upwards: the box is flipped
    m.bottom = m.frameTop;
    m.unitLeft = 0;
    m.unitTop = 0;
    m.originX = 0;
    m.originY = 0;
    m.scaleX = 1;
    m.scaleY = -1;
    return m;
}
