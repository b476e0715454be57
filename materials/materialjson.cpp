#include "materials/materialjson.h"

#include <nlohmann/json.hpp>

namespace MaterialJson {
namespace {

using nlohmann::json;

const char *const kNumberMembers[] = {"currentPower", "currentSpeed", "initPower", "initSpeed",
                                      "thickness"};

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
    Material m;
    m.name = QString::fromStdString(name->get<std::string>());
    m.currentPower = element.at("currentPower").get<float>();
    m.currentSpeed = element.at("currentSpeed").get<float>();
    m.initPower = element.at("initPower").get<float>();
    m.initSpeed = element.at("initSpeed").get<float>();
    m.thickness = element.at("thickness").get<float>();
    return m;
}

}  // namespace

std::optional<std::vector<Material>> Parse(const QByteArray &text)
{
    const json document = json::parse(text.cbegin(), text.cend(), nullptr, false);
    if (document.is_discarded() || !document.is_array())
        return std::nullopt;
    std::vector<Material> result;
    result.reserve(document.size());
    for (const json &element : document) {
        std::optional<Material> m = ToMaterial(element);
        if (!m)
            return std::nullopt;
        result.push_back(*m);
    }
    return result;
}

QByteArray Serialize(const std::vector<Material> &materials)
{
    // nlohmann::json keeps object members in a sorted map, which gives the
    // alphabetical order; the floats are widened to double explicitly.
    json document = json::array();
    for (const Material &m : materials) {
        document.push_back({{"name", m.name.toStdString()},
                            {"currentPower", double(m.currentPower)},
                            {"currentSpeed", double(m.currentSpeed)},
                            {"initPower", double(m.initPower)},
                            {"initSpeed", double(m.initSpeed)},
                            {"thickness", double(m.thickness)}});
    }
    return QByteArray::fromStdString(document.dump(4));
}

}  // namespace MaterialJson
