#pragma once
// Conversion between the preset file's JSON text and Material records, with
// nlohmann-json. No file access here.

#include "materials/materialstore.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace MaterialJson {

// The range every number of a record is kept in: power and speed are slider
// positions, the thickness is in mm.
constexpr double kMaxSliderValue = 100;
constexpr double kMaxThickness = 1000;

// The record with every number brought into its range (below it, or not a
// number: the lower end; above it, infinity included: the upper end).
Material Bounded(const Material &m);

// The records of a preset file, or nothing when the text is not JSON, the top
// value is not an array, or no element of a non-empty array is a record. A
// record is an object with the six members, "name" a string and the others
// numbers (further members are ignored); an element that is not one is left
// out and counted in `skipped`, so one bad record does not cost the others.
// Numbers are brought into range with Bounded. (A number beyond the range of
// a double, such as 1e400, makes the whole text unreadable to the JSON parser.)
std::optional<std::vector<Material>> Parse(const QByteArray &text, int *skipped = nullptr);

// The preset file text: members in alphabetical order, numbers as the float
// widened to double in shortest round-trip form (30 is written 30.0), an indent
// of 4 spaces, no line end after the closing bracket. Numbers pass through
// Bounded first, so the text always reads back with Parse.
QByteArray Serialize(const std::vector<Material> &materials);

}  // namespace MaterialJson
