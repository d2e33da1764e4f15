/*
 * Backs the language tool's translate and export pages. The translate page treats language 0 as
 * the origin and shows one language in use beside it. categoryTexts and categoryVoices pick the
 * lists, takeNewMarks strips the new marks, gridOf builds one row per origin entry, and edits go
 * through ProjectDocument::edit so the document is told. The export page walks every project
 * script with forEachProjectScript and gathers lines per file into an ExportFiles, with
 * DialogueExporter handling speech and offspeech and collectSoundLists handling sound and music
 * calls. writeExportFiles then deletes the listed leftovers and writes each file in the order it
 * was begun.
 */
#include "languagetool.h"

#include "base/files.h"
#include "base/settingsfile.h"
#include "base/text.h"
#include "model/data/project.h"
#include "model/document/edit.h"
#include "model/document/projectdocument.h"
#include "model/edit/media.h"
#include "model/edit/translationlists.h"
#include "model/script/projectscripts.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace bramblet {

// Commands, and any value the switch does not name, fall out to the commands list, so every
// category maps to some list reference.
QStringList &categoryTexts(LanguageTexts &lang, TranslationCategory category)
{
    switch (category) {
    case TranslationCategory::Speech:
        return lang.speech;
    case TranslationCategory::Offspeech:
        return lang.offspeech;
    case TranslationCategory::Showinfo:
        return lang.showinfo;
    case TranslationCategory::Textout:
        return lang.textout;
    case TranslationCategory::Setstring:
        return lang.setstring;
    case TranslationCategory::Row:
        return lang.row;
    case TranslationCategory::Commands:
        break;
    }
    return lang.commands;
}

// Only Speech and Offspeech carry voice lists that parallel their texts index for index; the other
// categories answer nullptr, which entryOr and editEntry both check.
QStringList *categoryVoices(LanguageTexts &lang, TranslationCategory category)
{
    if (category == TranslationCategory::Speech)
        return &lang.voicespeech;
    if (category == TranslationCategory::Offspeech)
        return &lang.voiceoffspeech;
    return nullptr;
}

// The const forms reuse the non-const lookups through const_cast; those only return references and
// write nothing.
const QStringList &categoryTexts(const LanguageTexts &lang, TranslationCategory category)
{
    return categoryTexts(const_cast<LanguageTexts &>(lang), category);
}

const QStringList *categoryVoices(const LanguageTexts &lang, TranslationCategory category)
{
    return categoryVoices(const_cast<LanguageTexts &>(lang), category);
}

bool categoryHasVoices(TranslationCategory category)
{
    return category == TranslationCategory::Speech || category == TranslationCategory::Offspeech;
}

namespace {

// Language 0 is the origin and never counts. A slot from 1 to kLanguages is in use only while it
// has a name, so an unnamed language gets no translated column and takes no edits.
bool languageInUse(const Project &project, int language)
{
    return language >= 1 && language <= kLanguages && !project.languages[language].name.isEmpty();
}

// Bounds-checked read: a null list (a category without voices) or an index past a short list gives
// the fallback, e.g. index 5 of a 3-entry list answers `fallback`.
QString entryOr(const QStringList *list, qsizetype i, const QString &fallback)
{
    return list && i >= 0 && i < list->size() ? list->at(i) : fallback;
}

} // namespace

namespace {

// Takes the "new" marks off what a fill shows, in the origin and in the
// language's list; answers which origin entries had one.
QList<bool> takeNewMarks(Project &project, TranslationCategory category, int language, bool &taken)
{
    QStringList &texts = categoryTexts(project.languages[0], category);
    QStringList *translated = languageInUse(project, language)
        ? &categoryTexts(project.languages[language], category)
        : nullptr;
    // wasNew parallels the origin list index for index. `taken` is only ever set here, never
    // cleared, so the caller must start it false.
    QList<bool> wasNew(texts.size(), false);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].startsWith(kNewMark)) {
            texts[i].remove(0, kNewMark.size());
            wasNew[i] = taken = true;
        }
        // The translated list may be shorter than the origin, and the size check skips the entries
        // it lacks. Its mark is stripped but not recorded in wasNew, so only origin marks show as
        // X.
        if (translated && i < translated->size() && (*translated)[i].startsWith(kNewMark)) {
            (*translated)[i].remove(0, kNewMark.size());
            taken = true;
        }
    }
    return wasNew;
}

TranslationGrid gridOf(const Project &project, TranslationCategory category, int language,
                       const QList<bool> &wasNew)
{
    TranslationGrid grid;
    // The row count comes from the origin list alone, e.g. 5 entries give rowCount 20.
    const qsizetype entries = categoryTexts(project.languages[0], category).size();
    // Every entry gets a row, the last one too, with a free row below
    // once the list outgrows the grid's first screen.
    grid.rowCount = std::max(20, int(entries) + 1);
    for (qsizetype i = 0; i < entries; ++i) {
        TranslationRow row = translationRow(project, category, language, int(i));
        // wasNew may be shorter than the list or empty, and rows beyond it keep an empty mark.
        if (i < wasNew.size() && wasNew[i])
            row.mark = kShownNewMark;
        grid.rows.append(row);
    }
    return grid;
}

} // namespace

TranslationRow translationRow(const Project &project, TranslationCategory category, int language,
                              int entry)
{
    // Voice columns fall back to a single space when the category has no voices or the list ends
    // early, and text columns fall back to an empty string. Without a language in use, the
    // translated fields keep their defaults.
    const LanguageTexts &origin = project.languages[0];
    TranslationRow row;
    row.originVoice = entryOr(categoryVoices(origin, category), entry, QStringLiteral(" "));
    row.originText = entryOr(&categoryTexts(origin, category), entry, QString());
    if (languageInUse(project, language)) {
        const LanguageTexts &lang = project.languages[language];
        row.translatedVoice = entryOr(categoryVoices(lang, category), entry, QStringLiteral(" "));
        row.translatedText = entryOr(&categoryTexts(lang, category), entry, QString());
    }
    return row;
}

// Strips the marks straight on the project without telling any document, and answers the grid
// built from the stripped texts.
TranslationGrid fillTranslationGrid(Project &project, TranslationCategory category, int language)
{
    bool taken = false;
    const QList<bool> wasNew = takeNewMarks(project, category, language, taken);
    return gridOf(project, category, language, wasNew);
}

TranslationGrid fillTranslationGrid(ProjectDocument &document, TranslationCategory category,
                                    int language)
{
    QList<bool> wasNew;
    // The lambda answers whether a mark was actually removed. The grid is built from
    // document.project() after the edit, so it shows the texts without marks.
    document.edit(ProjectChange::ViewStateChanged, [&](Project &project) {
        bool taken = false;
        wasNew = takeNewMarks(project, category, language, taken);
        return taken;
    });
    return gridOf(document.project(), category, language, wasNew);
}

int translationRowHeight(const QString &text)
{
    // One extra line of 15 is added per 53 characters above a base of 20: 0 to 52 characters give
    // 20, 53 to 105 give 35, and 120 give 50.
    return int(text.size() / 53) * 15 + 20;
}

namespace {

// The grid's one edit: the entry of the list `listOf` picks in a language in
// use takes `value` (an empty one is stored as a space), and the document is
// told. A damaged file may end the language's list before the origin's: the
// list grows to hold the entry, each entry it had missing taken as a new
// language starts it (`missing`), so what the grid shows is what is saved.
template<typename ListOf, typename Missing>
void editEntry(ProjectDocument &document, TranslationCategory category, int language, int entry,
               const QString &value, ListOf listOf, Missing missing)
{
    // Answering false leaves the project as it was when the language is not in use, the category
    // has no such list, or the entry is out of range.
    document.edit(ProjectChange::TextsChanged, [&](Project &project) {
        if (!languageInUse(project, language))
            return false;
        const QStringList &origin = categoryTexts(project.languages[0], category);
        QStringList *list = listOf(project.languages[language]);
        // The limit is the longer of the two lists. E.g. with an origin of 10, a list of 7 and
        // entry 9, the loop appends indexes 7, 8 and 9 from `missing`, then entry 9 is overwritten
        // with `value`.
        if (!list || entry < 0 || entry >= std::max(origin.size(), list->size()))
            return false;
        while (list->size() <= entry)
            list->append(missing(origin, list->size()));
        (*list)[entry] = value.isEmpty() ? QStringLiteral(" ") : value;
        return true;
    });
}

} // namespace

// A grown entry copies the origin text at its index, which is always in range: growing happens
// only when `entry` is past the list, so it is below the origin's size.
void setTranslationText(ProjectDocument &document, TranslationCategory category, int language,
                        int entry, const QString &text)
{
    // An untranslated entry holds the origin text.
    editEntry(
        document, category, language, entry, text,
        [&](LanguageTexts &l) { return &categoryTexts(l, category); },
        [](const QStringList &origin, qsizetype i) { return origin[i]; });
}

// Grown voice entries are a single space. For a category without voices, listOf answers nullptr
// and editEntry changes nothing.
void setTranslationVoice(ProjectDocument &document, TranslationCategory category, int language,
                         int entry, const QString &voice)
{
    // A blank is no voice file.
    editEntry(
        document, category, language, entry, voice,
        [&](LanguageTexts &l) { return categoryVoices(l, category); },
        [](const QStringList &, qsizetype) { return QStringLiteral(" "); });
}

int searchTranslationGrid(const TranslationGrid &grid, int current, const QString &needle,
                          bool down)
{
    // An empty needle would match every row, so the search answers -1 at once.
    if (needle.isEmpty())
        return -1;
    const QString n = asciiLower(needle);
    // Rows are counted from 1 like the grid, so row r reads rows[r - 1]. Free rows past the filled
    // entries, up to rowCount, never match.
    const auto matches = [&](int row) {
        if (row < 1 || row > grid.rows.size())
            return false;
        const TranslationRow &r = grid.rows[row - 1];
        return asciiLower(r.originVoice + r.originText + r.translatedVoice + r.translatedText)
            .contains(n);
    };
    // The search starts next to `current` and does not wrap around. E.g. current 0 going down
    // scans rows 1 to rowCount - 1, and current 5 going up scans rows 4 to 1. Row 0, the header,
    // is never answered.
    if (down) {
        for (int row = std::max(current + 1, 1); row < grid.rowCount; ++row) {
            if (matches(row))
                return row;
        }
    } else {
        for (int row = std::min(current - 1, grid.rowCount - 1); row >= 1; --row) {
            if (matches(row))
                return row;
        }
    }
    return -1;
}

// --- Exports ------------------------------------------------------------------

void ExportFiles::append(const QString &file, const QString &line)
{
    // A file's first line fixes its place in `order`, and later lines only extend its list. Each
    // name in `order` therefore always has an entry in `lines`.
    auto it = lines.find(file);
    if (it == lines.end()) {
        order.append(file);
        it = lines.insert(file, {});
    }
    it->append(line);
}

// Path separators and control characters become '_', and so do leading dots. E.g. "../x" gives
// "___x.txt", an empty name gives "_.txt" and "Offspeech" gives "Offspeech_.txt".
QString speakerFileName(const QString &speaker)
{
    // The name comes from script text: it must stay one plain name inside
    // the chosen folder, whatever the script holds.
    QString name;
    for (QChar c : speaker) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            name.append(u'_');
        else
            name.append(c);
    }
    qsizetype dots = 0;
    while (dots < name.size() && name[dots] == u'.')
        ++dots;
    if (dots)
        name.replace(0, dots, QString(dots, u'_'));
    if (name.isEmpty())
        name = QStringLiteral("_");
    // A speaker must not take over the off-screen or forgotten lines.
    const QString lower = asciiLower(name);
    if (lower == QLatin1String("offspeech") || lower == QLatin1String("vergessen"))
        name.append(u'_');
    return name + QStringLiteral(".txt");
}

namespace {

class DialogueExporter
{
public:
    DialogueExporter(const Project &project, const DialogueExportOptions &options)
        : mProject(project)
        , mOptions(options)
    {
        // Both fixed files are deleted before writing, so a run that produces none of their lines
        // leaves no stale copy behind.
        mFiles.removeFirst = QStringList { kForgottenFile, kOffspeechFile };
    }

    // Each line is searched position by position and yields at most one statement, the first
    // found. At each position offspeech is tried before speech, and speechvolume is passed over.
    void scan(const QStringList &lines)
    {
        for (qsizetype li = 0; li < lines.size(); ++li) {
            const QString &line = lines[li];
            for (qsizetype p = 0; p < line.size(); ++p) {
                if (scriptWordAt(line, p, QLatin1StringView("offspeech"))) {
                    take(lines, li, p, false);
                    break;
                }
                if (scriptWordAt(line, p, QLatin1StringView("speech"))
                    && !scriptWordAt(line, p, QLatin1StringView("speechvolume"))) {
                    take(lines, li, p, true);
                    break;
                }
            }
        }
    }

    ExportFiles files() const { return mFiles; }

private:
    void take(const QStringList &lines, qsizetype li, qsizetype p, bool speech)
    {
        // The statement may run over several lines, so it is read from `lines` starting at li and
        // p. Speech takes speaker, text and voice as parameters 1 to 3, while offspeech has no
        // speaker and takes its text and voice from parameters 3 and 4. A dontwait voice counts as
        // no voice.
        const QString params = bracketContent(scriptStatementFrom(lines, li, p));
        const QString speaker = speech ? getParam(params, 1) : QString();
        QString text = getParam(params, speech ? 2 : 3);
        QString voice = asciiLower(getParam(params, speech ? 3 : 4));
        if (voice == QLatin1String("dontwait"))
            voice.clear();

        // With a language in use, the text and voice are replaced by the translation at the first
        // origin index holding the same string. A string that is not found, or a translated list
        // too short, keeps the original. The voice is compared already lower-cased.
        if (mOptions.language > 0 && mOptions.language <= kLanguages
            && !mProject.languages[mOptions.language].name.isEmpty()) {
            const LanguageTexts &origin = mProject.languages[0];
            const LanguageTexts &lang = mProject.languages[mOptions.language];
            const QStringList &originTexts = speech ? origin.speech : origin.offspeech;
            const QStringList &texts = speech ? lang.speech : lang.offspeech;
            const QStringList &originVoices = speech ? origin.voicespeech : origin.voiceoffspeech;
            const QStringList &voices = speech ? lang.voicespeech : lang.voiceoffspeech;
            const qsizetype t = originTexts.indexOf(text);
            if (t >= 0 && t < texts.size())
                text = texts[t];
            const qsizetype v = originVoices.indexOf(voice);
            if (v >= 0 && v < voices.size())
                voice = voices[v];
        }

        // A single space is how an empty voice is stored, as setTranslationVoice does.
        const bool noVoice = voice.isEmpty() || voice == QLatin1String(" ");
        // With voices on, a line whose voice is in the sound pool or already listed is dropped,
        // and a voiceless line goes only to the forgotten list, if anywhere. Without voices, none
        // of these filters apply.
        if (mOptions.includeVoices) {
            if (mOptions.skipVoicesInPool && !noVoice
                && findMediaByName(mProject.soundPool, voice) >= 0)
                return;
            if (mOptions.skipRepeatedVoices && mSeen.contains(voice))
                return;
            if (noVoice) {
                if (mOptions.listForgotten)
                    mFiles.append(kForgottenFile, text);
                return;
            }
        }
        mSeen.insert(voice);

        // Offspeech lines all share one file; speech lines get one file per speaker.
        QString file = kOffspeechFile;
        if (speech) {
            // Names differing only in case share one file, as they would on
            // a file system that ignores case.
            const QString safe = speakerFileName(speaker);
            // The first spelling seen picks the file name, e.g. "Guard" and then "GUARD" both
            // write to Guard.txt.
            const QString key = asciiLower(safe);
            file = mSpeakerFiles.value(key);
            if (file.isEmpty()) {
                file = safe;
                mSpeakerFiles.insert(key, file);
            }
        }
        mFiles.append(file,
                      mOptions.includeVoices ? u'(' + voice + QStringLiteral(") - ") + text
                                             : QStringLiteral(" - ") + text);
    }

    const Project &mProject;
    DialogueExportOptions mOptions;
    ExportFiles mFiles;
    QSet<QString> mSeen;
    QMap<QString, QString> mSpeakerFiles;
};

} // namespace

ExportFiles collectDialogueExport(const Project &project, const DialogueExportOptions &options)
{
    DialogueExporter exporter(project, options);
    forEachProjectScript(project, [&](const QStringList &lines) { exporter.scan(lines); });
    return exporter.files();
}

// Only the enabled kinds take part: their files are scheduled for removal and only their words are
// searched for.
ExportFiles collectSoundLists(const Project &project, const SoundListOptions &options)
{
    ExportFiles files;
    struct Kind
    {
        bool on;
        QLatin1StringView word;
        const QString &file;
        const MediaPool &pool;
    };
    const Kind kinds[] = {
        { options.playSounds, QLatin1StringView("playsound"), kSoundsFile, project.soundPool },
        { options.loopSounds, QLatin1StringView("loopsound"), kLoopSoundsFile, project.soundPool },
        { options.music, QLatin1StringView("playmusic"), kMusicFile, project.musicPool },
    };
    for (const Kind &k : kinds) {
        if (k.on)
            files.removeFirst.append(k.file);
    }
    // One seen set serves all three kinds, so a name used by both playsound and playmusic is
    // listed once, under whichever call was found first.
    QSet<QString> seen;
    forEachProjectScript(project, [&](const QStringList &lines) {
        for (qsizetype li = 0; li < lines.size(); ++li) {
            const QString &line = lines[li];
            for (qsizetype p = 0; p < line.size(); ++p) {
                for (const Kind &k : kinds) {
                    if (!k.on || !scriptWordAt(line, p, k.word))
                        continue;
                    // Names are lower-cased before the pool and duplicate checks, so names
                    // differing only in case count once.
                    const QString name =
                        asciiLower(getParam(bracketContent(scriptStatementFrom(lines, li, p)), 1));
                    if (name.isEmpty() || name == QLatin1String(" "))
                        continue;
                    if (options.skipNamesInPool && findMediaByName(k.pool, name) >= 0)
                        continue;
                    if (seen.contains(name))
                        continue;
                    seen.insert(name);
                    files.append(k.file, QStringLiteral(" - ") + name);
                }
            }
        }
    });
    return files;
}

bool writeExportFiles(const QString &folder, const ExportFiles &files, Messages &messages)
{
    // Only one folder level is created, so mkdir fails when the parent is absent. That failure
    // stops the export before any file is touched.
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkdir(folder)) {
        messages.error(uiText(UiText::FolderCouldNotBeCreated).arg(folder));
        return false;
    }
    // Files this run writes are skipped here, since writing replaces them. Only leftovers are
    // deleted, and a failed delete stops before anything is written.
    for (const QString &name : files.removeFirst) {
        if (files.lines.contains(name))
            continue;
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isFile() && !QFile::remove(path)) {
            messages.error(uiText(UiText::FileCouldNotBeDeleted).arg(path));
            return false;
        }
    }
    // Files are written in `order`, each through writeFileAtomically. The first failure answers
    // false at once, so later files are not attempted.
    for (const QString &name : files.order) {
        QString error;
        if (!writeFileAtomically(dir.filePath(name), toCp1252(joinLinesCrlf(files.lines[name])),
                                 &error)) {
            messages.error(uiText(UiText::FileCouldNotBeWritten).arg(error));
            return false;
        }
    }
    return true;
}

// An empty project folder means the project has none yet, and the work folder is used instead.
QString defaultExportFolder(const QString &projectFolder, const QString &workDir,
                            const QString &name)
{
    return QDir(projectFolder.isEmpty() ? workDir : projectFolder).filePath(name);
}

} // namespace bramblet
