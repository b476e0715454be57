// The preset loader: any bytes are read or refused without a crash or
// undefined behaviour; every preset read is within its ranges; and what is
// read is saved and read back as the same presets.
#include "fuzzcheck.h"

#include "materials/materialjson.h"

#include <QByteArray>

#include <cmath>

namespace {

bool InRange(float value, double max)
{
    return std::isfinite(value) && value >= 0 && value <= max;
}

}  // namespace

int FuzzPresets(const std::uint8_t *data, std::size_t size)
{
    int skipped = 0;
    const std::optional<std::vector<Material>> read =
        MaterialJson::Parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), &skipped);
    FUZZ_CHECK(skipped >= 0);
    if (!read)
        return 0;
    for (const Material &m : *read) {
        FUZZ_CHECK(InRange(m.currentPower, MaterialJson::kMaxSliderValue));
        FUZZ_CHECK(InRange(m.currentSpeed, MaterialJson::kMaxSliderValue));
        FUZZ_CHECK(InRange(m.initPower, MaterialJson::kMaxSliderValue));
        FUZZ_CHECK(InRange(m.initSpeed, MaterialJson::kMaxSliderValue));
        FUZZ_CHECK(InRange(m.thickness, MaterialJson::kMaxThickness));
    }
    int skippedAgain = 0;
    const std::optional<std::vector<Material>> again = MaterialJson::Parse(MaterialJson::Serialize(*read), &skippedAgain);
    FUZZ_CHECK(again.has_value() || read->empty());
    if (!again)
        return 0;
    FUZZ_CHECK(skippedAgain == 0);
    FUZZ_CHECK(again->size() == read->size());
    for (std::size_t i = 0; i < std::min(again->size(), read->size()); ++i) {
        const Material &a = (*again)[i], &b = (*read)[i];
        FUZZ_CHECK(a.name == b.name);
        FUZZ_CHECK(a.currentPower == b.currentPower && a.currentSpeed == b.currentSpeed);
        FUZZ_CHECK(a.initPower == b.initPower && a.initSpeed == b.initSpeed && a.thickness == b.thickness);
    }
    return 0;
}
