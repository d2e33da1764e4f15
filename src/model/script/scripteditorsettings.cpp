/*
 * Reads and writes the script editor's font, size, colours and hint-panel flag in "config.ini"
 * under a work folder, and hands an edited script to a running test game. readNumber treats "-1"
 * as no value, so readScriptEditorLook starts from ScriptEditorLook's design values and overwrites
 * only the keys that read well, while writeScriptEditorSettings writes every key back.
 * writeInstantUpdate first checks for a built game, then replaces the update file whole with the
 * bytes of instantUpdateBytes.
 */
#include "scripteditorsettings.h"

#include "base/files.h"
#include "base/settingsfile.h"
#include "base/text.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QFileInfo>

namespace bramblet {

namespace {

const QString kSettings = QStringLiteral("config.ini");

// A stored "-1" reads as no value, so the caller keeps its design value; anything else is trimmed
// and handed to parseInt.
std::optional<int> readNumber(const QString &workDir, const QString &key)
{
    const QString v = readIniValue(kSettings, workDir, key);
    if (v == QLatin1String("-1"))
        return std::nullopt;
    return parseInt(v.trimmed());
}

} // namespace

QByteArray instantUpdateBytes(const QString &scriptKey, const QStringList &lines)
{
    return toCp1252(joinLinesCrlf(QStringList { scriptKey } + lines));
}

QString runningGameMarkerPath(const QString &documentsDir)
{
    return QDir(QDir(documentsDir).filePath(kTestGamesFolder)).filePath(kRunningGameMarker);
}

bool holdsBuiltGame(const QString &gameFolder)
{
    // The empty folder is turned away first, since QDir("") would resolve "data/game.dat" against
    // the current folder; a built game is recognised by that file being a regular file.
    return !gameFolder.isEmpty()
        && QFileInfo(QDir(gameFolder).filePath(QStringLiteral("data/game.dat"))).isFile();
}

bool writeInstantUpdate(const QString &gameFolder, const QString &scriptKey,
                        const QStringList &lines, Messages &messages)
{
    // With no script loaded there is nothing to hand over, and no message is shown.
    if (scriptKey.isEmpty())
        return false;
    if (!holdsBuiltGame(gameFolder)) {
        messages.error(uiText(UiText::NoGameBuiltByThisEditor).arg(gameFolder));
        return false;
    }
    QString error;
    const QString path = QDir(gameFolder).filePath(kInstantUpdateFile);
    if (!writeFileAtomically(path, instantUpdateBytes(scriptKey, lines), &error)) {
        // The writer's own error text is preferred; when it gives none, the path is shown instead.
        messages.error(
            uiText(UiText::ScriptCouldNotBeHandedTo).arg(error.isEmpty() ? path : error));
        return false;
    }
    return true;
}

QString scriptColourKey(ScriptColour c)
{
    // The index is int(c), so this order must follow the ScriptColour enum, and a new colour needs
    // both a key here and a larger kScriptColourCount.
    static const char *const keys[] = {
        "Skript Farbe_Command", "Skript Farbe_Ident",      "Skript Farbe_Var",
        "Skript Farbe_Comment", "Skript Farbe_Background", "Skript Farbe_Number",
        "Skript Farbe_Symbol",
    };
    return QLatin1String(keys[int(c)]);
}

ScriptEditorLook readScriptEditorLook(const QString &workDir)
{
    ScriptEditorLook look;
    const QString font = readIniValue(kSettings, workDir, QStringLiteral("Skript Font"));
    // "-1" and a blank value both keep the design font.
    if (font != QLatin1String("-1") && !font.trimmed().isEmpty())
        look.fontName = font;
    // A size of zero or below is ignored, keeping size 10.
    if (const auto size = readNumber(workDir, QStringLiteral("Skript Size")); size && *size > 0)
        look.fontSize = *size;
    for (int i = 0; i < kScriptColourCount; ++i) {
        const auto c = ScriptColour(i);
        // Values above 0xFFFFFF are the system's "no colour" or "default"
        // markers, not colours: the design colour stands in for them.
        if (const auto v = readNumber(workDir, scriptColourKey(c)); v && *v >= 0 && *v <= 0xffffff)
            look.setColour(c, quint32(*v));
    }
    return look;
}

void writeScriptEditorSettings(const QString &workDir, const ScriptEditorLook &look,
                               bool hintPanelVisible)
{
    writeIniValue(kSettings, workDir, QStringLiteral("Skript Font"), look.fontName);
    writeIniValue(kSettings, workDir, QStringLiteral("Skript Size"), intToStr(look.fontSize));
    writeIniValue(kSettings, workDir, QStringLiteral("Hint Panel"), boolToStr(hintPanelVisible));
    for (int i = 0; i < kScriptColourCount; ++i) {
        const auto c = ScriptColour(i);
        // Each colour is written as the decimal number of its 0x00BBGGRR value, so navy 0x800000
        // is stored as 8388608.
        writeIniValue(kSettings, workDir, scriptColourKey(c), intToStr(look.colour(c)));
    }
}

bool readHintPanelVisible(const QString &workDir)
{
    // A hand-edited value that is no Boolean keeps the panel as designed.
    const std::optional<bool> v =
        parseBool(readIniValue(kSettings, workDir, QStringLiteral("Hint Panel")).trimmed());
    return v.value_or(true);
}

} // namespace bramblet
