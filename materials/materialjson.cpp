#include "materials/materialjson.h"

#include <nlohmann/json.hpp>

namespace MaterialJson {
namespace {

using nlohmann::json;

const char *const kNumberMembers[] = {"currentPower", "currentSpeed", "initPower", "initSpeed",
                                      "thickness"};

float InRange(double value, double high)
{
    if (!(value >= 0))
        return 0;
    return float(value > high ? high : value);
}

std::optional<Material> ToMaterial(const json &element)
{
    if (!element.is_object())
        return std::nullopt;
    const auto name = element.find("name");
    if (name == element.end() || !name->is_string())
        return std::nullopt;
    for (const char *member : kNumberMembers) {
        const auto value = element.find(member);
        if (value == element.end() || !value->is_number())
            return std::nullopt;
    }
    // Read as doubles and bounded before narrowing: 1e39 would be infinite
    // as a float.
    const auto number = [&element](const char *member, double high) {
        return InRange(element.at(member).get<double>(), high);
    };
    Material m;
    m.name = QString::fromStdString(name->get<std::string>());
    m.currentPower = number("currentPower", kMaxSliderValue);
    m.currentSpeed = number("currentSpeed", kMaxSliderValue);
    m.initPower = number("initPower", kMaxSliderValue);
    m.initSpeed = number("initSpeed", kMaxSliderValue);
    m.thickness = number("thickness", kMaxThickness);
    return m;
}

}  // namespace

Material Bounded(const Material &m)
{
    Material b = m;
    b.currentPower = InRange(m.currentPower, kMaxSliderValue);
    b.currentSpeed = InRange(m.currentSpeed, kMaxSliderValue);
    b.initPower = InRange(m.initPower, kMaxSliderValue);
    b.initSpeed = InRange(m.initSpeed, kMaxSliderValue);
    b.thickness = InRange(m.thickness, kMaxThickness);
    return b;
}

std::optional<std::vector<Material>> Parse(const QByteArray &text, int *skipped)
{
    const json document = json::parse(text.cbegin(), text.cend(), nullptr, false);
    if (document.is_discarded() || !document.is_array())
        return std::nullopt;
    std::vector<Material> result;
    result.reserve(document.size());
    int left = 0;
    for (const json &element : document) {
        if (std::optional<Material> m = ToMaterial(element))
            result.push_back(*m);
        else
            ++left;
    }
    if (skipped)
        *skipped = left;
    if (result.empty() && left > 0)
        return std::nullopt;
    return result;
}

QByteArray Serialize(const std::vector<Material> &materials)
{
    // nlohmann::json keeps object members in a sorted map, which gives the
    // alphabetical order; the floats are widened to double explicitly.
    json document = json::array();
    for (const Material &record : materials) {
        const Material m = Bounded(record);
        document.push_back({{"name", m.name.toStdString()},
                            {"currentPower", double(m.currentPower)},
                            {"currentSpeed", double(m.currentSpeed)},
                            {"initPower", double(m.initPower)},
                            {"initSpeed", double(m.initSpeed)},
                            {"thickness", double(m.thickness)}});
    }
    // Names come from QString and are valid UTF-8; replacing instead of
    // throwing keeps a save from ever failing on one.
    return QByteArray::fromStdString(document.dump(4, ' ', false, json::error_handler_t::replace));
}

}  // namespace MaterialJson
