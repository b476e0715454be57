#pragma once
// Conversion between the preset file's JSON text and Material records, with
// nlohmann-json. No file access here.

#include "materials/materialstore.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace MaterialJson {

// The records of a preset file, or nothing when the text is not JSON or breaks
// the format (top value an array; every element an object with the six members,
// "name" a string and the others numbers; further members are ignored).
std::optional<std::vector<Material>> Parse(const QByteArray &text);

// The preset file text: members in alphabetical order, numbers as the float
// widened to double in shortest round-trip form (30 is written 30.0), an indent
// of 4 spaces, no line end after the closing bracket.
QByteArray Serialize(const std::vector<Material> &materials);

}  // namespace MaterialJson
