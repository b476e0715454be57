#include "materials/materialstore.h"
#include "common/settings.h"

#include "materials/materialjson.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace {
const char *const kPresetFiles[] = {"dataFile_zh.json", "dataFile_en.json", "dataFile_ko.json"};
} // namespace

MaterialStore &MaterialStore::instance()
{
    static MaterialStore store;
    return store;
}

bool MaterialStore::FindLanguage()
{
    const QByteArray stored = IniSettings::Language::Read().toUtf8();
    for (int i = 0; i < languages.size(); ++i) {
        if (stored == languages.at(i).toUtf8()) {
            languageIndex = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

QString MaterialStore::FileName() const
{
    if (languageIndex >= std::size(kPresetFiles))
        return QString();
    return QString::fromLatin1(kPresetFiles[languageIndex]);
}

bool MaterialStore::Load()
{
    const QString name = FileName();
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return false;
    int skipped = 0;
    std::optional<std::vector<Material>> loaded = MaterialJson::Parse(file.readAll(), &skipped);
    if (!loaded)
        return false;
    if (skipped > 0)
        qWarning() << "MaterialStore:" << skipped << "element(s) of" << name << "are not presets and were left out";
    materials = std::move(*loaded);
    return true;
}

bool MaterialStore::Save()
{
    const QString name = FileName();
    if (name.isEmpty())
        return false;
    // The new text goes to a temporary file that replaces the old one only once
    // it is complete, so a failed write never leaves a cut or empty file.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(MaterialJson::Serialize(materials));
    return file.commit();
}

Material *MaterialStore::Find(const QString &name)
{
    const auto it = std::find_if(materials.begin(), materials.end(),
                                 [&](const Material &m) { return m.name == name; });
    return it == materials.end() ? nullptr : &*it;
}

void MaterialStore::Add(const Material &m)
{
    materials.push_back(m);
    Save();
}

void MaterialStore::Remove(const QString &name)
{
    const auto it = std::find_if(materials.begin(), materials.end(),
                                 [&](const Material &m) { return m.name == name; });
    if (it != materials.end())
        materials.erase(it);
    Save();
}
