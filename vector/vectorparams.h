#pragma once
// Parameters of the contour converter and the mapping of drawing units onto the
// machine. Units: drawing units are the reader's millimetres, machine
// coordinates are millimetres with Y upwards, feeds are mm/min.

#include "gcode/dialect.h"

#include <cmath>
#include <cstdint>
#include <string>

// The work area's height: scene Y (downwards) is mirrored about it.
constexpr float kMachineYReference = 200.0f;

struct VectorParams {
    std::int32_t width = 100;   // drawing width on the machine; the horizontal extent is scaled to it
    std::int32_t height = 100;  // frame height, also used by the Y mapping
    float feedSpeed = 500.0f;
    float travelSpeed = 2000.0f;
    float printZ = 1.0f;        // CNC: plunge height at a path start
    float travelZ = 4.0f;       // CNC: lift height after a path
    std::int32_t printMode = 0; // 0 laser, anything else CNC
    std::string laserOnLine;    // "M106 S<power> ", empty until the power is set
    int laserPower = 0;         // the same power as a number, 0 to 255
    std::string header;         // Latin-1 bytes, at most kMaxHeaderLength
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    std::int32_t machineYmax = 200;  // recorded Y travel; the mapping keeps kMachineYReference
    Gcode::DialectOptions dialect;   // the house format unless set

    bool LaserMode() const { return printMode == 0; }
};

constexpr std::size_t kMaxHeaderLength = 63;

// Bounds of every stored point and the scale that maps them onto the machine.
struct DrawingMapping {
    float minX, minY, maxX, maxY;
    float scale;
    float xOffset, yOffset;
    float height;

    float MachineX(float px) const { return xOffset + (px - minX) * scale; }
    float MachineY(float py) const
    {
        return kMachineYReference - (height - (maxY - py) * scale - 1 + yOffset);
    }
};
