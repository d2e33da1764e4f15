/*
 * Keeps the per-language lists of player-visible texts in step with the scripts. Element 0 of
 * project.languages holds the origin lists; each named language from element 1 holds lists where
 * entry i translates origin entry i, and speech kinds carry a parallel voice list. A Collector
 * scans script lines, appends unseen texts to every list at once and marks known ones seen;
 * updateTranslationLists then walks the origin lists backwards, clearing seen marks, keeping new
 * ones and dropping each unmarked entry with its translations and voices at the same index.
 */
#include "model/edit/translationlists.h"
#include "model/document/projectdocument.h"

#include "model/data/project.h"
#include "model/script/projectscripts.h"
#include "model/script/statements.h"
#include "model/texts/uitext.h"

#include <functional>

namespace bramblet {

namespace {

using LangList = QStringList LanguageTexts::*;

bool isMarked(const QString &entry)
{
    return entry.startsWith(kNewMark) || entry.startsWith(kSeenMark);
}

bool holds(const QString &entry, const QString &text)
{
    // A marked entry is the mark followed by the text; both marks have the same length, so
    // kNewMark.size() serves for either. Example: kNewMark + "Hi" and plain "Hi" both hold "Hi".
    return entry == text
        || (isMarked(entry) && entry.size() == text.size() + kNewMark.size()
            && QStringView(entry).mid(kNewMark.size()) == text);
}

// The first entry holding `text`, marked or not; -1 when there is none.
qsizetype findEntry(const QStringList &list, const QString &text)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (holds(list[i], text))
            return i;
    }
    return -1;
}

// The first entry holding `text` spoken with `voice`. The same line may be
// recorded twice under different voice files, and each recording is an entry
// of its own with a translation of its own, so both must match at the same
// index for the entry to count as used.
qsizetype findSpokenEntry(const QStringList &list, const QStringList &voices, const QString &text,
                          const QString &voice)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An entry past the end of the voice list never matches.
        if (i < voices.size() && voices[i] == voice && holds(list[i], text))
            return i;
    }
    return -1;
}

class Collector
{
public:
    explicit Collector(Project &project)
        : m_project(project)
    {
        // Only named languages receive appended texts; the origin, element 0, is handled apart.
        for (int k = 1; k <= kLanguages; ++k) {
            if (!project.languages[k].name.isEmpty())
                m_inUse.append(k);
        }
    }

    // A text found in a script (or a command word): new texts are added
    // marked new, known unmarked ones are marked seen. With a voice list,
    // an entry is only the same when it has the same text and voice.
    void take(LangList list, const QString &text, LangList voiceList = nullptr,
              const QString &voice = {})
    {
        LanguageTexts &origin = m_project.languages[0];
        QStringList &entries = origin.*list;
        const qsizetype found = voiceList ? findSpokenEntry(entries, origin.*voiceList, text, voice)
                                          : findEntry(entries, text);
        // A new text goes to the end of every list at once, marked new in the origin and unmarked
        // in each language, so index i stays the same entry everywhere.
        if (found < 0) {
            entries.append(kNewMark + text);
            if (voiceList)
                (origin.*voiceList).append(voice);
            for (int k : m_inUse) {
                (m_project.languages[k].*list).append(text);
                if (voiceList)
                    (m_project.languages[k].*voiceList).append(voice);
            }
        } else if (!isMarked(entries[found])) {
            // An entry already marked, new or seen, is left alone, so a text found twice gets a
            // single mark.
            entries[found].prepend(kSeenMark);
        }
    }

    // The command words: a word already listed only counts as seen where
    // it stands unmarked.
    void takeCommandWord(const QString &word)
    {
        QStringList &entries = m_project.languages[0].commands;
        if (findEntry(entries, word) < 0) {
            take(&LanguageTexts::commands, word);
            return;
        }
        // indexOf looks for the exact unmarked word, which may stand after a marked copy. Example:
        // with entries seen-marked Go and plain Go, take would stop at the marked first entry,
        // while this marks entry 1 seen so it survives the update.
        const qsizetype plain = entries.indexOf(word);
        if (plain >= 0)
            entries[plain].prepend(kSeenMark);
    }

    void scan(const QStringList &lines)
    {
        for (qsizetype li = 0; li < lines.size(); ++li) {
            const QString &line = lines[li];
            // Every position of every line is tried, so a statement is found wherever it starts.
            for (qsizetype p = 0; p < line.size(); ++p)
                scanAt(lines, li, p);
        }
    }

    const QList<int> &languagesInUse() const { return m_inUse; }

private:
    static QString param(const QStringList &lines, qsizetype li, qsizetype p, int n)
    {
        // The statement is read from the lines starting at this position; its bracket content is
        // split and parameter n taken.
        return getParam(bracketContent(scriptStatementFrom(lines, li, p)), n);
    }
    static QString voiceParam(const QStringList &lines, qsizetype li, qsizetype p, int n)
    {
        const QString v = asciiLower(param(lines, li, p, n));
        // Voices are compared lower-cased, and a missing voice or dontwait is stored as a single
        // blank, so all such lines of one text share an entry.
        return v.isEmpty() || v == QLatin1String("dontwait") ? QStringLiteral(" ") : v;
    }

    void scanAt(const QStringList &lines, qsizetype li, qsizetype p)
    {
        const QString &line = lines[li];
        // speech must be neither the start of speechvolume nor the tail of offspeech, which has
        // its own test below.
        if (scriptWordAt(line, p, QLatin1StringView("speech"))
            && !scriptWordAt(line, p, QLatin1StringView("speechvolume"))
            && !scriptWordAt(line, p - 3, QLatin1StringView("off"))) {
            take(&LanguageTexts::speech, param(lines, li, p, 2), &LanguageTexts::voicespeech,
                 voiceParam(lines, li, p, 3));
        }
        if (scriptWordAt(line, p, QLatin1StringView("offspeech"))) {
            take(&LanguageTexts::offspeech, param(lines, li, p, 3), &LanguageTexts::voiceoffspeech,
                 voiceParam(lines, li, p, 4));
        }
        if (scriptWordAt(line, p, QLatin1StringView("showinfo")))
            take(&LanguageTexts::showinfo, param(lines, li, p, 1));
        if (scriptWordAt(line, p, QLatin1StringView("textout")))
            take(&LanguageTexts::textout, param(lines, li, p, 2));
        if (scriptWordAt(line, p, QLatin1StringView("setstring")))
            take(&LanguageTexts::setstring, param(lines, li, p, 2));
        // row counts only at a line start or after a blank, and only when its first parameter is a
        // single character.
        if (scriptWordAt(line, p, QLatin1StringView("row")) && (p == 0 || line[p - 1] == u' ')
            && param(lines, li, p, 1).size() == 1) {
            take(&LanguageTexts::row, param(lines, li, p, 2));
        }
    }

    Project &m_project;
    QList<int> m_inUse;
};

// Every script of the project in the order the translation lists grow.
void scanProject(Project &project, Collector &c)
{
    forEachProjectScript(project, [&](const QStringList &lines) { c.scan(lines); });
}

QString withoutMark(const QString &entry)
{
    return isMarked(entry) ? entry.mid(kNewMark.size()) : entry;
}

// Whether a language holds something of its own for origin entry i: a text
// or a voice file other than the origin's.
bool hasTranslation(const Project &project, const QList<int> &languages, LangList list,
                    LangList voices, qsizetype i)
{
    const LanguageTexts &origin = project.languages[0];
    const auto differs = [&](const LanguageTexts &lang, LangList l) {
        const QStringList &from = origin.*l;
        const QStringList &to = lang.*l;
        // Marks are ignored, and an index missing from either list counts as no difference.
        return i < from.size() && i < to.size() && withoutMark(to[i]) != withoutMark(from[i]);
    };
    for (int k : languages) {
        const LanguageTexts &lang = project.languages[k];
        if (differs(lang, list) || (voices && differs(lang, voices)))
            return true;
    }
    return false;
}

// Removes index i from a list when it has one; a damaged project may hold
// lists of different lengths, which must not crash the update.
void removeAtIfPresent(QStringList &list, qsizetype i)
{
    if (i >= 0 && i < list.size())
        list.removeAt(i);
}

} // namespace

void collectTranslatableTexts(Project &project, const QStringList &lines)
{
    // A single scan leaves its seen marks in the origin lists; only an update clears them.
    Collector c(project);
    c.scan(lines);
}

namespace {
int updateTranslationLists(Project &project)
{
    int droppedTranslations = 0;
    Collector c(project);
    scanProject(project, c);

    const CommandSettings &cs = project.commandSettings;
    // The walk, link and give words and the displayed names of the offered verb rows are taken;
    // empty words are skipped.
    QStringList words = { cs.walkWord, cs.linkWord, cs.giveWord };
    for (int r = 1; r <= kOfferedVerbRows; ++r)
        words.append(cs.verbs[r].displayed);
    for (const QString &w : words) {
        if (!w.isEmpty())
            c.takeCommandWord(w);
    }

    struct Kind
    {
        LangList list;
        LangList voices;
    };
    const Kind kinds[] = {
        { &LanguageTexts::speech, &LanguageTexts::voicespeech },
        { &LanguageTexts::offspeech, &LanguageTexts::voiceoffspeech },
        { &LanguageTexts::showinfo, nullptr },
        { &LanguageTexts::textout, nullptr },
        { &LanguageTexts::setstring, nullptr },
        { &LanguageTexts::row, nullptr },
        { &LanguageTexts::commands, nullptr },
    };
    LanguageTexts &origin = project.languages[0];
    for (const Kind &kind : kinds) {
        QStringList &entries = origin.*kind.list;
        // The walk goes backwards so removing entry i never shifts an entry not yet visited.
        // Example: origin [seen A, B, new C]: C keeps its mark, B goes from the origin and from
        // index 1 of each language, A loses its mark, leaving [A, new C].
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            if (entries[i].startsWith(kSeenMark)) {
                entries[i].remove(0, kSeenMark.size());
                continue;
            }
            if (entries[i].startsWith(kNewMark))
                continue;
            // Only a dropped entry with some language text or voice differing from the origin's is
            // counted.
            if (hasTranslation(project, c.languagesInUse(), kind.list, kind.voices, i))
                ++droppedTranslations;
            entries.removeAt(i);
            if (kind.voices)
                removeAtIfPresent(origin.*kind.voices, i);
            for (int k : c.languagesInUse()) {
                removeAtIfPresent(project.languages[k].*kind.list, i);
                if (kind.voices)
                    removeAtIfPresent(project.languages[k].*kind.voices, i);
            }
        }
    }
    return droppedTranslations;
}
} // namespace

int updateTranslationLists(ProjectDocument &document)
{
    // The flag is set before the edit, whether or not the lists change.
    document.session().langListsFresh = true;
    int dropped = 0;
    document.edit(ProjectChange::TextsChanged, [&](Project &project) {
        // A copy of every language is compared afterwards, so an update that changes nothing
        // answers false to the edit.
        const auto before = project.languages;
        dropped = updateTranslationLists(project);
        return project.languages != before;
    });
    return dropped;
}

QString droppedTranslationsText(int count)
{
    return uiText(UiText::TranslatedTextsAreNoLongerUsed).arg(count);
}

int addLanguage(Project &project, const QString &name)
{
    for (int k = 1; k <= kLanguages; ++k) {
        LanguageTexts &lang = project.languages[k];
        if (!lang.name.isEmpty())
            continue;
        lang.name = name;
        project.keywordLists.addName(KwLanguages, name);
        const LanguageTexts &origin = project.languages[0];
        // The lists() of the origin and of the new language are paired by position, so each list
        // is copied into its counterpart.
        const auto from = origin.lists();
        const auto to = lang.lists();
        for (size_t i = 0; i < to.size(); ++i)
            *to[i] = *from[i];
        return k;
    }
    return 0;
}

void deleteLanguage(Project &project, int k)
{
    if (k < 1 || k > kLanguages)
        return;
    // The name is removed from the suggestions before the shift overwrites element k.
    project.keywordLists.removeName(KwLanguages, project.languages[k].name);
    for (int j = k; j < kLanguages; ++j)
        project.languages[j] = project.languages[j + 1];
    // The last element is emptied, so the languages stay packed in 1..n with no duplicate left at
    // the end.
    project.languages[kLanguages] = LanguageTexts();
}

int languageCount(const Project &project)
{
    int n = 0;
    // Each element is counted by its name, without relying on the packing.
    for (int k = 1; k <= kLanguages; ++k) {
        if (!project.languages[k].name.isEmpty())
            ++n;
    }
    return n;
}

} // namespace bramblet
