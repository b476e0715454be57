#include "materialstore.h"

#include <QSettings>

MaterialStore &MaterialStore::instance()
{
    static MaterialStore store;
    return store;
}

bool MaterialStore::FindLanguage()
{
    QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Language"));
    const QByteArray stored = settings.value(QStringLiteral("language")).toString().toUtf8();
    settings.endGroup();
    for (int i = 0; i < languages.size(); ++i) {
        if (stored == languages.at(i).toUtf8()) {
            languageIndex = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}
