#pragma once
// Material presets: named power/speed pairs kept in one JSON file per interface
// language in the working folder (dataFile_zh.json for Chinese, dataFile_en.json
// for English, dataFile_ko.json for Korean). One process-wide store, used on
// the GUI thread only. Values are slider positions, 0 to 100.
//
// Failure reporting: Load and Save answer false and change nothing on disk or in
// memory that they could not finish; no message is shown here. A save replaces
// the file in one step (temporary file, then rename), so a failed or interrupted
// write leaves the previous file as it was.
//
// The store also holds the interface language list and the language chosen at
// start-up, which decides the preset file.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct Material {
    QString name;  // shown in the box; the key of every lookup, compared exactly
    float currentPower = 0;
    float currentSpeed = 0;
    float initPower = 0;
    float initSpeed = 0;
    float thickness = 0;  // stored and loaded only
};

class MaterialStore {
public:
    static MaterialStore &instance();

    // Reads group "Language", key "language" of Config.ini and compares it byte
    // for byte with the language list; returns whether one matched and, if so,
    // sets languageIndex to its position.
    bool FindLanguage();

    // The preset file of languageIndex, or an empty text when the language has none.
    QString FileName() const;

    // Replaces materials with the records of the preset file. False, with
    // materials unchanged, when the file is missing, empty, not JSON, not an
    // array, or an array none of whose elements is a record: an object that
    // holds "name" (string) and "currentPower", "currentSpeed", "initPower",
    // "initSpeed", "thickness" (numbers). Other elements are left out (and
    // gone after the next save); numbers are kept in range, 0 to 100 for
    // power and speed, 0 to 1000 for the thickness (MaterialJson::Bounded).
    bool Load();

    // Writes every record: members sorted by name, 4-space indent, whole numbers
    // with ".0", no line end after the closing bracket. False when nothing could
    // be written (no file for the language, or the write failed).
    bool Save();

    // The first record named exactly `name`, or nullptr. The pointer is valid
    // until the list changes (Add, Remove, Load).
    Material *Find(const QString &name);

    // Appends the record, then saves.
    void Add(const Material &m);

    // Removes the first record named exactly `name` (if any), then saves.
    void Remove(const QString &name);

    // The presets in file order.
    std::vector<Material> materials;

    const QStringList languages{QStringLiteral("Chinese"), QStringLiteral("English"),
                                QStringLiteral("Korean")};
    uint32_t languageIndex = 0;

private:
    MaterialStore() = default;
};
