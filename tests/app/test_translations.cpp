// The translation check: in each interface language, every text a window
// shows (labels, buttons, tabs, titles, menus, tooltips, box items, the
// workspace's labels) is either free of words (numbers, units, names), or a
// translation in that language's file, or a text that is already in that
// language and that the other languages' files translate (a Chinese source in
// the Chinese interface, an English one in the English interface). No Chinese shows in
// the English or Korean interface, no Korean in the Chinese or English one.
#include "app/waitingform.h"
#include "jobflowfixture.h"
#include "machine/cpserialport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QXmlStreamReader>

namespace {

// The sources and translations of a translation file (.ts).
struct TranslationFile {
    QSet<QString> sources;
    QSet<QString> translations;
};

TranslationFile ReadTranslationFile(const QString &name)
{
    TranslationFile read;
    QFile file(QStringLiteral(KESTROVA_TRANSLATIONS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            read.sources.insert(xml.readElementText());
        else if (xml.name() == QLatin1String("translation"))
            read.translations.insert(xml.readElementText());
    }
    return read;
}

// Words and signs that are the same in every language.
const QStringList kNeutralWords = {"Kestrova", "V1.0.1", "G-code", "Gcode", "grbl", "CNC", "Qt",
                                   "mm/min", "mm/s²", "mm/s", "mm", "Ctrl", "Shift", "F1"};

bool IsNeutral(QString text)
{
    for (const QString &word : kNeutralWords)
        text.remove(word);
    text.remove(QRegularExpression(QStringLiteral("\\b[XYZ][+-]?(?=\\W|$)")));
    text.remove(QLatin1Char('&'));
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return !letter.match(text).hasMatch();
}

bool HasHan(const QString &text)
{
    // By code points: \\p{Han} also matches the punctuation Chinese shares with Korean.
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{F900}-\\x{FAFF}]"));
    return han.match(text).hasMatch();
}

bool HasHangul(const QString &text)
{
    static const QRegularExpression hangul(QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}\\x{AC00}-\\x{D7AF}]"));
    return hangul.match(text).hasMatch();
}

bool IsEnglish(const QString &text)
{
    return !HasHan(text) && !HasHangul(text);
}

struct Shown {
    QString where;
    QString text;
};

// Widgets whose texts are the user's data, not the window's.
bool IsUserData(const QObject *object)
{
    static const QStringList names = {"textBrowser", "materialComboBox", "fontComboBox", "portCombo",
                                      "textEdit", "menuRecent", "toolpathCaption"};
    for (const QObject *o = object; o; o = o->parent()) {
        if (names.contains(o->objectName()))
            return true;
    }
    return false;
}

void CollectMenu(QMenu *menu, QList<Shown> &shown)
{
    if (IsUserData(menu))
        return;
    shown.append({menu->objectName(), menu->title()});
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            CollectMenu(action->menu(), shown);
        else
            shown.append({menu->objectName() + QLatin1Char('/') + action->objectName(), action->text()});
    }
}

// Every text that `window` shows or would show when its tabs are chosen.
QList<Shown> TextsOf(QWidget *window)
{
    QList<Shown> shown;
    shown.append({window->objectName() + QStringLiteral(" title"), window->windowTitle()});
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (IsUserData(widget) || !widget->isVisibleTo(window))
            continue;
        const QString name = widget->objectName();
        shown.append({name + QStringLiteral(" tooltip"), widget->toolTip()});
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown.append({name, button->text()});
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown.append({name, label->text()});
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown.append({name, group->title()});
        else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                shown.append({name, combo->itemText(i)});
        if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                shown.append({name, tabs->tabText(i)});
    }
    if (auto *main = qobject_cast<QMainWindow *>(window))
        for (QAction *menu : main->menuBar()->actions())
            CollectMenu(menu->menu(), shown);
    return shown;
}

}  // namespace

class TranslationsTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void init()
    {
        WorkingFolderSuite::init();
        ResetMaterialStore();
    }

    void everyShownTextIsInTheLanguagesFile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("Chinese") << "Chinese" << "zh";
        QTest::newRow("English") << "English" << "en";
        QTest::newRow("Korean") << "Korean" << "ko";
    }

    void everyShownTextIsInTheLanguagesFile()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        QMap<QString, TranslationFile> files;
        for (const QString code : {"zh", "en", "ko"}) {
            files[code] = ReadTranslationFile(QStringLiteral("bin_%1.ts").arg(code));
            QVERIFY(!files[code].translations.isEmpty());
        }
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        // The machine controls put every control of the window on the screen.
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("machine_controls"), QStringLiteral("on"));
        Draw window;
        window.show();

        QList<Shown> shown;
        auto *tabs = Child<QTabWidget>(window, "carTabWidget");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            shown += TextsOf(&window);
        }
        for (QWidget *tool : {static_cast<QWidget *>(ThresholdEditor()), static_cast<QWidget *>(ToolWindow<AllKindPic>()),
                              static_cast<QWidget *>(ToolWindow<WaitingForm>())}) {
            QVERIFY(tool);
            tool->show();
            shown += TextsOf(tool);
            tool->hide();
        }
        for (QGraphicsItem *item : Workspace(window)->scene()->items())
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
                shown.append({QStringLiteral("workspace label"), text->toPlainText()});
        QVERIFY(shown.size() > 50);

        QStringList wrong;
        for (const Shown &s : shown) {
            if (s.text.isEmpty() || IsNeutral(s.text))
                continue;
            const bool native = file == QLatin1String("zh") ? !HasHangul(s.text)
                : file == QLatin1String("en")                ? IsEnglish(s.text)
                                                              : !HasHan(s.text);
            bool known = files[file].translations.contains(s.text);
            for (auto other = files.cbegin(); other != files.cend() && !known; ++other)
                known = other.key() != file && other->sources.contains(s.text);
            if (!native || !known)
                wrong << QStringLiteral("%1: '%2'").arg(s.where, s.text);
        }
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
