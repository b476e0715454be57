#pragma once
// Material presets: named power/speed pairs kept in one JSON file per interface
// language in the working folder. One process-wide store, used on the GUI thread
// only. The store also holds the interface language list and the language chosen
// at start-up, which decides the preset file.

#include <QStringList>
#include <cstdint>

class MaterialStore {
public:
    static MaterialStore &instance();

    // Reads group "Language", key "language" of Config.ini and compares it byte
    // for byte with the language list; returns whether one matched and, if so,
    // sets languageIndex to its position.
    bool FindLanguage();

    const QStringList languages{QStringLiteral("Chinese"), QStringLiteral("English"),
                                QStringLiteral("Korean")};
    uint32_t languageIndex = 0;

private:
    MaterialStore() = default;
};
