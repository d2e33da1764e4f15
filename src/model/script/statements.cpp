#include "model/script/statements.h"

#include "model/data/keywordlists.h"
#include "model/data/project.h"
#include "base/text.h"

#include <algorithm>
#include <future>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace bramblet {

namespace {

// Field n of `text` split at `sep`. With skipLeading, one separator at the
// very start is ignored, as statement parameters are written "(;a;b)" too.
QString nthField(const QString &text, int n, QChar sep, bool skipLeading)
{
    if (n < 1)
        return {};
    qsizetype pos = (skipLeading && text.startsWith(sep)) ? 1 : 0;
    for (int k = 1;; ++k) {
        const qsizetype end = text.indexOf(sep, pos);
        if (k == n)
            return text.mid(pos, end < 0 ? -1 : end - pos);
        if (end < 0)
            return {};
        pos = end + 1;
    }
}

// Only the blank is trimmed: a tab inside a parameter is part of it.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

QString stripChars(const QString &text, QStringView drop, int *removedChars)
{
    QString out;
    out.reserve(text.size());
    int removed = 0;
    for (QChar c : text) {
        if (drop.contains(c))
            ++removed;
        else
            out += c;
    }
    if (removedChars)
        *removedChars = removed;
    return out;
}

bool startsWithLowerAt(const QString &s, qsizetype at, QLatin1StringView word)
{
    if (s.size() - at < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = s[at + i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

// Words that start a statement whose first parameter names a variable.
constexpr QLatin1StringView kVariableWords[] = {
    QLatin1StringView("setnum"),     QLatin1StringView("if_num"),
    QLatin1StringView("randomnum"),  QLatin1StringView("setstring"),
    QLatin1StringView("if_string"),  QLatin1StringView("entertext"),
    QLatin1StringView("savenum"),    QLatin1StringView("loadnum"),
    QLatin1StringView("sqrt"),       QLatin1StringView("loadstring"),
    QLatin1StringView("savestring"),
};

bool startsVariableStatement(const QString &line, qsizetype j)
{
    // Almost every character starts none of the words; one test of the
    // first letter spares the word comparisons when the project is read.
    const char16_t first = line[j].unicode() | 0x20;
    if (first != u's' && first != u'i' && first != u'r' && first != u'e' && first != u'l')
        return false;
    for (QLatin1StringView w : kVariableWords) {
        if (startsWithLowerAt(line, j, w))
            return true;
    }
    return false;
}

// The first position at or after `from` whose character passes `test`, or
// the text's size. The positions asked for never decrease, so each
// character is looked at once however many statements start in the text.
template<typename Test>
class ForwardSearch
{
public:
    ForwardSearch(QStringView text, Test test)
        : m_text(text)
        , m_test(test)
    {
    }
    qsizetype from(qsizetype pos)
    {
        if (m_found < pos) {
            m_found = pos;
            while (m_found < m_text.size() && !m_test(m_text[m_found]))
                ++m_found;
        }
        return m_found;
    }

private:
    QStringView m_text;
    Test m_test;
    qsizetype m_found = -1;
};

template<typename Test>
ForwardSearch(QStringView, Test) -> ForwardSearch<Test>;

void addUnique(QStringList &list, const QString &word)
{
    const bool known = std::any_of(list.cbegin(), list.cend(),
                                   [&](const QString &w) { return asciiEqualsCI(w, word); });
    if (!known)
        list.append(word);
}

// Finds variable names in scripts: each name once (letters compared by
// ASCII rules), in the order first met, leaving out the names it was told
// are known. It remembers the names lower-cased, so a name costs one lookup
// however many there are.
class VariableCollector
{
public:
    VariableCollector() = default;
    explicit VariableCollector(const QStringList &known)
    {
        for (const QString &w : known)
            m_known.insert(asciiLower(w));
    }

    // The statement of each opening word runs on over the following lines
    // to its first ")". Rather than joining those lines once per opening
    // word, the lines are joined once (line ends vanish in a statement) and
    // every boundary is found by a search that only moves forward.
    void collect(const QStringList &lines)
    {
        const QString all = lines.join(QString());
        ForwardSearch nextClose(all, [](QChar c) { return c == u')'; });
        ForwardSearch nextOpen(all, [](QChar c) { return c == u'('; });
        ForwardSearch nextSemicolon(all, [](QChar c) { return c == u';'; });
        ForwardSearch nextNonBlank(all, [](QChar c) { return c != u' '; });
        qsizetype trimmedFor = -1, trimmedEnd = 0;

        qsizetype offset = 0;
        for (const QString &line : lines) {
            for (qsizetype j = 0; j < line.size(); ++j) {
                if (!startsVariableStatement(line, j))
                    continue;
                const qsizetype start = offset + j;
                // The statement is all[start, close]; its bracket content
                // runs from after its first "(" to the ")" (or the end).
                const qsizetype close = nextClose.from(start);
                const qsizetype open = nextOpen.from(start);
                if (open >= close) {
                    add(QString());
                    continue;
                }
                qsizetype from = open + 1;
                if (from < close && all[from] == u';')
                    ++from;
                const qsizetype fieldEnd = std::min(nextSemicolon.from(from), close);
                // Blanks trimmed from both ends. The blanks before a field's
                // end are counted once per distinct end, which keeps this
                // linear too: each end is a ";", a ")" or the text's end.
                const qsizetype b = std::min(nextNonBlank.from(from), fieldEnd);
                if (trimmedFor != fieldEnd) {
                    trimmedFor = fieldEnd;
                    trimmedEnd = fieldEnd;
                    while (trimmedEnd > 0 && all[trimmedEnd - 1] == u' ')
                        --trimmedEnd;
                }
                const qsizetype e = std::max(trimmedEnd, b);
                if (e - b <= kMaxVariableNameLength)
                    add(all.mid(b, e - b));
            }
            offset += line.size();
        }
    }

    // Takes the name unless it is known; answers whether it was new.
    bool add(const QString &name)
    {
        if (!m_known.insert(asciiLower(name)).second)
            return false;
        m_found.append(name);
        return true;
    }

    const QStringList &found() const { return m_found; }

private:
    // Measured: for these short keys the standard library's string hash
    // makes the whole scan twice as fast as Qt's.
    struct Hash
    {
        size_t operator()(const QString &s) const
        {
            return std::hash<std::u16string_view>()(std::u16string_view(
                reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())));
        }
    };

    QStringList m_found;
    std::unordered_set<QString, Hash> m_known;
};

} // namespace

QString getField(const QString &line, int n)
{
    return nthField(line, n, u';', false);
}

QString getParam(const QString &params, int n)
{
    return trimBlanks(nthField(params, n, u';', true));
}

QString getFieldSep(const QString &text, int n, int mode)
{
    return trimBlanks(nthField(text, n, mode == 1 ? QChar(u';') : kSemicolonEscape, true));
}

QString bracketContent(const QString &text)
{
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        return {};
    const qsizetype close = text.indexOf(u')', open + 1);
    return text.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

QString stripSyntaxChars(const QString &text, int *removedChars)
{
    return stripChars(text, u"{}();\"", removedChars);
}

QString stripNameChars(const QString &text, int *removedChars)
{
    return stripChars(text, u"{}();\"\\/:*?<|>", removedChars);
}

QString escapeSemicolons(const QString &text)
{
    QString s = text;
    return s.replace(u';', kSemicolonEscape);
}

QString unescapeSemicolons(const QString &text)
{
    QString s = text;
    return s.replace(kSemicolonEscape, u';');
}

QString lineCommand(const QString &statement)
{
    const qsizetype open = statement.indexOf(u'(');
    const QString word = open < 0 ? statement : statement.left(open);
    QString w = trimBlanks(word);
    // A word of blanks only keeps them, so the checker reports it as it was.
    if (w.isEmpty())
        w = word;
    w = asciiLower(w);
    if (w.startsWith(QLatin1StringView("ifnot")))
        w.replace(0, 5, QStringLiteral("if"));
    return w;
}

QString lineParamText(const QString &statement)
{
    const qsizetype open = statement.indexOf(u'(');
    if (open < 0)
        return {};
    const qsizetype len = statement.size() - 1 - (open + 1);
    return len > 0 ? statement.mid(open + 1, len) : QString();
}

Statements collectStatements(const QStringList &script)
{
    Statements r;
    QString current, written;
    bool inComment = false;
    for (qsizetype l = 0; l < script.size(); ++l) {
        const QString &line = script[l];
        // A statement going on from the line before: the break is a gap
        // between words for the reader, though not for the checker.
        bool lineBreak = !written.isEmpty();
        for (qsizetype p = 0; p < line.size(); ++p) {
            const QChar c = line[p];
            if (inComment) {
                // "*)" must stand on one line: a ")" opening a line never
                // closes a comment.
                if (c == u')' && p > 0 && line[p - 1] == u'*')
                    inComment = false;
                continue;
            }
            if (c == u'(' && p + 1 < line.size() && line[p + 1] == u'*') {
                inComment = true;
                continue;
            }
            if (c == u'{' || c == u'}')
                continue;
            if (lineBreak && !c.isSpace() && !written.back().isSpace())
                written += u' ';
            lineBreak = false;
            current += c;
            written += c;
            if (c == u')') {
                r.statements.append(current);
                r.lines.append(int(l + 1));
                r.asWritten.append(written);
                current.clear();
                written.clear();
            }
        }
    }
    return r;
}

void collectVariables(const QStringList &lines, KeywordLists &lists)
{
    VariableCollector vars(std::as_const(lists)[KwVariables]);
    vars.collect(lines);
    for (const QString &name : vars.found())
        lists.add(KwVariables, name);
}

void forEachFrameScriptLine(const Project &project, const FrameLineVisitor &visit)
{
    bool go = true;
    project.items.forEachUsed([&](int, const ItemDefinition &item) {
        for (int s = 1; go && s <= kItemStates; ++s)
            for (int f = 1; go && f <= kItemFrames; ++f)
                if (const QString &line = item.frame[s][f][2]; !line.isEmpty())
                    go = visit(item.name, s, f, line);
    });
    project.objects.forEachUsed([&](int, const ObjectDefinition &obj) {
        for (int s = 1; go && s <= kObjStates; ++s)
            for (int f = 1; go && f <= kObjFrames; ++f)
                if (const QString &line = obj.frame[s][f].scriptLine; !line.isEmpty())
                    go = visit(obj.name, s, f, line);
    });
    project.characters.forEachUsed([&](int, const CharacterDefinition &chr) {
        for (int a = 1; go && a <= kCharActions; ++a)
            for (int f = 1; go && f <= kCharFrames; ++f)
                if (const QString &line = chr.frame[a][f].scriptLine; !line.isEmpty())
                    go = visit(chr.name, a, f, line);
    });
}

void collectAllVariables(Project &project)
{
    // Every script in the order its names are taken, frame lines last.
    std::vector<const QStringList *> scripts;
    project.items.forEachUsed(
        [&](int, const ItemDefinition &item) { scripts.push_back(&scriptLines(item.script)); });
    project.cutscenes.forEachUsed(
        [&](int, const Cutscene &c) { scripts.push_back(&scriptLines(c.script)); });
    project.roomChars.forEachUsed(
        [&](int, const PlacedCharacter &c) { scripts.push_back(&scriptLines(c.script)); });
    project.rooms.forEachUsed(
        [&](int, const Room &room) { scripts.push_back(&scriptLines(room.script)); });
    project.rooms.forEachUsed([&](int, const Room &room) {
        room.placedObjects.forEachUsed(
            [&](int, const PlacedObject &o) { scripts.push_back(&scriptLines(o.script)); });
    });
    project.rooms.forEachUsed([&](int, const Room &room) {
        for (const TPoint &c : room.walkmap.storedScriptCells())
            scripts.push_back(room.walkmap.script(c.x, c.y));
    });
    // One list for all frame lines: a statement left open on one frame line
    // is read on into the next.
    QStringList frameLines;
    forEachFrameScriptLine(project, [&](const QString &, int, int, const QString &line) {
        frameLines.append(line);
        return true;
    });
    scripts.push_back(&frameLines);

    // A large project's scripts are read in runs side by side. Each run
    // keeps its names in the order it met them; taking the runs in order
    // then gives the very list one pass over all scripts gives.
    qsizetype lines = 0;
    for (const QStringList *s : scripts)
        lines += s->size();
    constexpr qsizetype kLinesARun = 50000;
    const int runs = int(std::clamp<qsizetype>(
        lines / kLinesARun, 1, std::max(1u, std::min(8u, std::thread::hardware_concurrency()))));
    std::vector<VariableCollector> found(static_cast<size_t>(runs));
    auto collectRun = [&](int run) {
        // Runs of about equal line counts, cut between scripts.
        const qsizetype from = lines * run / runs, to = lines * (run + 1) / runs;
        qsizetype at = 0;
        for (const QStringList *s : scripts) {
            if (at >= from && at < to)
                found[size_t(run)].collect(*s);
            at += s->size();
        }
    };
    std::vector<std::future<void>> others;
    for (int run = 1; run < runs; ++run)
        others.push_back(std::async(std::launch::async, collectRun, run));
    collectRun(0);
    for (auto &f : others)
        f.get();

    KeywordLists &lists = project.keywordLists;
    VariableCollector all(std::as_const(lists)[KwVariables]);
    for (const VariableCollector &run : found) {
        for (const QString &name : run.found()) {
            if (all.add(name))
                lists.add(KwVariables, name);
        }
    }
    lists.sort(KwVariables);
}

QStringList collectScriptSounds(const QStringList &script)
{
    QStringList sounds;
    const Statements st = collectStatements(script);
    for (const QString &s : st.statements) {
        const QString word = lineCommand(s);
        int param = 0;
        if (word == QLatin1StringView("playsound") || word == QLatin1StringView("loopsound"))
            param = 1;
        else if (word == QLatin1StringView("speech"))
            param = 3;
        else if (word == QLatin1StringView("offspeech"))
            param = 4;
        else
            continue;
        const QString name = getParam(lineParamText(s), param);
        // A sound is taken even when empty; a voice only when one is named.
        if (param > 1 && (name.isEmpty() || name == QLatin1StringView("dontwait")))
            continue;
        addUnique(sounds, name);
    }
    return sounds;
}

} // namespace bramblet
