#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace bramblet {

class Messages;

// --- Instant update --------------------------------------------------------

// The file a running test game reads a changed script from, in the game's
// folder, and the marker a running test game keeps while it runs.
inline const QString kInstantUpdateFile = QStringLiteral("updatescript.txt");
inline const QString kRunningGameMarker = QStringLiteral("ichlaufe.txt");
inline const QString kTestGamesFolder = QStringLiteral("Bramblet Games");

// Line 1 the script key, then every script line; Windows-1252, CRLF.
QByteArray instantUpdateBytes(const QString &scriptKey, const QStringList &lines);

// The marker file's path under the documents folder.
QString runningGameMarkerPath(const QString &documentsDir);

// Whether `gameFolder` holds a game this editor built.
bool holdsBuiltGame(const QString &gameFolder);

// Hands the script to a running test game: only with a script loaded and
// a built game in `gameFolder`; the file is replaced whole, so the game
// never reads half of it. Failures are told through `messages`.
bool writeInstantUpdate(const QString &gameFolder, const QString &scriptKey,
                        const QStringList &lines, Messages &messages);

// --- The editor's look and settings keys -----------------------------------

// The seven colours of the editor in the settings file's 0x00BBGGRR form.
enum class ScriptColour { Command, Identifier, String, Comment, Background, Number, Symbol };
inline constexpr int kScriptColourCount = 7;

struct ScriptEditorLook
{
    QString fontName = QStringLiteral("Courier New");
    int fontSize = 10;
    std::array<quint32, kScriptColourCount> colours {
        0x000000, // command words: black (drawn bold)
        0x800000, // identifiers: navy
        0x000080, // text in double quotes: maroon
        0x808080, // comments: grey
        0xffffff, // background: white
        0x008000, // numbers: green
        0x000000, // symbols: black
    };

    quint32 colour(ScriptColour c) const { return colours[size_t(c)]; }
    void setColour(ScriptColour c, quint32 v) { colours[size_t(c)] = v; }
};

// The settings key of each colour.
QString scriptColourKey(ScriptColour c);

// Reads the font and colour keys; a missing or unreadable value keeps the
// design value.
ScriptEditorLook readScriptEditorLook(const QString &workDir);

// "Hint Panel": "0" (or any false number) hides the panel; a missing key
// or a value that is no number shows it.
bool readHintPanelVisible(const QString &workDir);

// What the window writes when it closes: font, size, "Hint Panel" ("-1"
// shown, "0" hidden) and the colours.
void writeScriptEditorSettings(const QString &workDir, const ScriptEditorLook &look,
                               bool hintPanelVisible);

} // namespace bramblet
