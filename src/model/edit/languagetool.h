#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace bramblet {

class Messages;
class ProjectDocument;
struct Project;
struct LanguageTexts;

// --- Translate page --------------------------------------------------------

// The categories of the translate page, in tab order.
enum class TranslationCategory { Speech, Offspeech, Showinfo, Textout, Setstring, Row, Commands };
inline constexpr int kTranslationCategories = 7;

// The text list of a category, and its voice list (nullptr when it has none).
QStringList &categoryTexts(LanguageTexts &lang, TranslationCategory category);
QStringList *categoryVoices(LanguageTexts &lang, TranslationCategory category);
const QStringList &categoryTexts(const LanguageTexts &lang, TranslationCategory category);
const QStringList *categoryVoices(const LanguageTexts &lang, TranslationCategory category);
bool categoryHasVoices(TranslationCategory category);

// Column 2 of the grid: the entry was new when shown, or was edited since.
inline const QString kShownNewMark = QStringLiteral("X");
inline const QString kEditedNewMark = QStringLiteral("O");

struct TranslationRow
{
    QString originVoice; // " " without voices
    QString originText;
    QString mark; // "", "X" or "O"
    QString translatedVoice; // " " without voices or without a language
    QString translatedText;
};

struct TranslationGrid
{
    int rowCount = 20; // grid rows, the header row included
    QList<TranslationRow> rows; // entry i is grid row i + 1
};

// Fills the grid of a category for language `language` (1..10, 0 = none).
// Showing an entry marked new takes the mark off, in the origin and in the
// language's list, and shows "X" in its row instead.
TranslationGrid fillTranslationGrid(Project &project, TranslationCategory category, int language);
// The same on the open project, for the language tool's window: taking the
// marks off is told as view state, which leaves the modified flag alone.
TranslationGrid fillTranslationGrid(ProjectDocument &document, TranslationCategory category,
                                    int language);
// Entry `entry` (0..) as stored, without a mark: what a grid row shows.
TranslationRow translationRow(const Project &project, TranslationCategory category, int language,
                              int entry);

// The height of a grid row whose origin text is `text`.
int translationRowHeight(const QString &text);

// Typing a translation or a voice file for entry `entry`: "" is stored as
// " ". A language's list that a damaged file ended early grows to hold the
// entry. Nothing happens for an entry beyond the origin's list.
void setTranslationText(ProjectDocument &document, TranslationCategory category, int language,
                        int entry, const QString &text);
void setTranslationVoice(ProjectDocument &document, TranslationCategory category, int language,
                         int entry, const QString &voice);

// The grid row (1..) after `current` (down) or before it (up) whose voice
// and text columns contain `needle`, ASCII letters compared without case;
// -1 without one.
int searchTranslationGrid(const TranslationGrid &grid, int current, const QString &needle,
                          bool down);

// --- Export page -----------------------------------------------------------

inline const QString kOffspeechFile = QStringLiteral("offspeech.txt");
inline const QString kForgottenFile = QStringLiteral("vergessen.txt");
inline const QString kSoundsFile = QStringLiteral("sounds.txt");
inline const QString kLoopSoundsFile = QStringLiteral("loopsounds.txt");
inline const QString kMusicFile = QStringLiteral("musictracks.txt");

struct DialogueExportOptions
{
    int language = 0; // 0 = the texts as written
    bool includeVoices = true; // write "(voice) - text" and apply the three options
    bool listForgotten = true; // texts without a voice go into vergessen.txt
    bool skipRepeatedVoices = true;
    bool skipVoicesInPool = true;
};

struct SoundListOptions
{
    bool playSounds = true;
    bool loopSounds = true;
    bool music = true;
    bool skipNamesInPool = true;
};

// What an export writes: each file's name and lines, in the order the
// files were begun, and the files it removes first so that none of an
// earlier run's is left over.
struct ExportFiles
{
    QStringList order;
    QMap<QString, QStringList> lines;
    QStringList removeFirst;

    void append(const QString &file, const QString &line);
};

// A speaker's name as one safe file name component.
QString speakerFileName(const QString &speaker);

ExportFiles collectDialogueExport(const Project &project, const DialogueExportOptions &options);
ExportFiles collectSoundLists(const Project &project, const SoundListOptions &options);

// Creates `folder` (one level) when missing and writes the files into it
// (Windows-1252, CRLF). Failures are told through `messages`; files written
// up to then stay.
bool writeExportFiles(const QString &folder, const ExportFiles &files, Messages &messages);

// The default destinations: a folder named `name` in the project's folder,
// or in the work folder while the project has none.
QString defaultExportFolder(const QString &projectFolder, const QString &workDir,
                            const QString &name);

} // namespace bramblet
