/*
 * Puts "|#nnnnn#|" markers in front of the text and voice parameters of speech, offspeech,
 * showinfo, textout, setstring and row statements, giving each text's index in its origin list.
 * `OriginIndex` hashes each origin list once, mapping an entry to its first position and (text,
 * voice) pairs to their first line. `insertTextMarkers` scans each line from its start column for
 * the statement words. `handle` then reads the statement up to ")" with `collect`, which can span
 * several lines, picks its parameters, looks up their indices and inserts the markers in place.
 * `scriptPartScanStarts` and `elementsPartScanStarts` give the start columns for the two kinds of
 * file.
 */
#include "gamebuild/textmarkers.h"

#include "model/script/statements.h"

#include <QSet>

namespace bramblet {

namespace {

// Checks bounds and compares case-insensitively, with no word-boundary test; callers add the
// checks for words that are contained in others.
bool wordAt(const QString &line, qsizetype pos, QLatin1StringView word)
{
    return pos >= 0 && pos + word.size() <= line.size()
        && QStringView(line).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

enum class Statement { Speech, OffSpeech, ShowInfo, TextOut, SetString, Row };

// A position in `lines`; line -1 means the parameter was never reached.
struct Spot
{
    int line = -1;
    qsizetype column = -1;
    bool valid() const { return line >= 0; }
};

struct Collected
{
    QString text;
    Spot textSpot, voiceSpot;
};

bool isSeparator(QChar c)
{
    return c == u';' || c == kSemicolonEscape;
}

// Reads the statement from its word on, over line ends, until the first ")"
// and notes where its text and voice parameters begin: at the character
// after their separator, which may be the first of a following line.
Collected collect(const QStringList &lines, int d, qsizetype f, Statement kind)
{
    Collected c;
    int separators = 0;
    bool bracketSeen = false;
    int line = d;
    qsizetype col = f;
    // The spot to fill with the position of the next character read, i.e. the first character
    // after a separator or "(".
    Spot *pending = nullptr;
    // The text starts with the statement word's first character, so `bracketContent` later sees
    // the whole statement.
    c.text.append(lines[line][col]);
    for (;;) {
        if (col + 1 < lines[line].size()) {
            ++col;
        } else {
            // The next line that has a character; empty lines add nothing.
            int next = line + 1;
            while (next < lines.size() && lines[next].isEmpty())
                ++next;
            if (next >= lines.size())
                break;
            line = next;
            col = 0;
        }
        const QChar ch = lines[line][col];
        c.text.append(ch);
        if (pending) {
            *pending = Spot { line, col };
            pending = nullptr;
        }
        // Showinfo's only parameter begins after its first "(". The others count separators;
        // speech text follows the 1st and its voice the 2nd, offspeech uses the 2nd and 3rd.
        // Example: "speech(hero;Hello;hi.wav)" gives textSpot at "H" and voiceSpot at "h".
        if (kind == Statement::ShowInfo) {
            if (ch == u'(' && !bracketSeen) {
                bracketSeen = true;
                pending = &c.textSpot;
            }
        } else if (isSeparator(ch)) {
            ++separators;
            switch (kind) {
            case Statement::Speech:
                pending = separators == 1 ? &c.textSpot : separators == 2 ? &c.voiceSpot : nullptr;
                break;
            case Statement::OffSpeech:
                pending = separators == 2 ? &c.textSpot : separators == 3 ? &c.voiceSpot : nullptr;
                break;
            default:
                pending = separators == 1 ? &c.textSpot : nullptr;
                break;
            }
        }
        if (ch == u')')
            break;
    }
    // The lines ran out right after a separator: the spot goes just past the last character read,
    // and `insertAt` clamps it to the line's length.
    if (pending)
        *pending = Spot { line, col + 1 };
    return c;
}

// Inserts the marker before the spot; returns its length (0: none).
qsizetype insertAt(QStringList &lines, const Spot &spot, int index)
{
    // Index -1 means the text is in no origin list, so no marker is inserted.
    if (!spot.valid() || index < 0)
        return 0;
    const QString marker = textMarker(index);
    QString &l = lines[spot.line];
    l.insert(std::min(spot.column, l.size()), marker);
    return marker.size();
}

bool isNoText(const QString &s)
{
    // Empty and a single space both count as no text; no marker is inserted for them.
    return s.isEmpty() || s == QLatin1StringView(" ");
}

void handle(QStringList &lines, int d, qsizetype f, Statement kind, const OriginIndex &origin,
            MarkerSeparators separators)
{
    const Collected c = collect(lines, d, f, kind);
    // `mode` is the enum's number, 1 or 2, which `getFieldSep` takes to pick the separator;
    // parameter numbers count from 1.
    const QString params = bracketContent(c.text);
    const int mode = int(separators);
    int textParam = 0, voiceParam = 0;
    OriginIndex::List textList = OriginIndex::Speech, voiceList = OriginIndex::VoiceSpeech;
    switch (kind) {
    case Statement::Speech:
        textParam = 2;
        voiceParam = 3;
        break;
    case Statement::OffSpeech:
        textParam = 3;
        voiceParam = 4;
        textList = OriginIndex::OffSpeech;
        voiceList = OriginIndex::VoiceOffSpeech;
        break;
    case Statement::ShowInfo:
        textParam = 1;
        textList = OriginIndex::ShowInfo;
        break;
    case Statement::TextOut:
        textParam = 2;
        textList = OriginIndex::TextOut;
        break;
    case Statement::SetString:
        textParam = 2;
        textList = OriginIndex::SetString;
        break;
    case Statement::Row:
        textParam = 2;
        textList = OriginIndex::Row;
        // A row statement whose first parameter is not exactly one character gets no markers.
        if (getFieldSep(params, 1, mode).size() != 1)
            return;
        break;
    }
    const QString text = getFieldSep(params, textParam, mode);
    QString voice;
    int spokenLine = -1;
    if (voiceParam != 0) {
        // Voices are compared in lower case. Empty, " " and "dontwait" mean no voice: the pair
        // lookup then uses " ", and no voice marker is inserted.
        voice = getFieldSep(params, voiceParam, mode).toLower();
        const bool noVoice = isNoText(voice) || voice == QLatin1StringView("dontwait");
        spokenLine = origin.findSpoken(textList, text, noVoice ? QStringLiteral(" ") : voice);
        if (noVoice)
            voice.clear();
    }
    qsizetype inserted = 0;
    // The spoken line is preferred so that text and voice markers name the same line; otherwise
    // the text list's first equal entry is used.
    if (!isNoText(text))
        inserted =
            insertAt(lines, c.textSpot, spokenLine >= 0 ? spokenLine : origin.find(textList, text));
    if (voice.isEmpty())
        return;
    Spot voiceSpot = c.voiceSpot;
    // The text marker shifts a later voice parameter on the same line. Example: text at column 12
    // and voice at 20, with the 9-character "|#00042#|" inserted, put the voice at 29.
    if (voiceSpot.valid() && c.textSpot.valid() && voiceSpot.line == c.textSpot.line)
        voiceSpot.column += inserted;
    // Without a spoken line, the voice marker uses the voice list's first entry equal to the
    // lower-cased voice.
    insertAt(lines, voiceSpot, spokenLine >= 0 ? spokenLine : origin.find(voiceList, voice));
}

} // namespace

void stripNewMarks(LanguageTexts &origin)
{
    // Only a mark at the very start of an entry is removed, once per entry.
    const QLatin1StringView mark(kNewEntryMark);
    for (QStringList *list : { &origin.speech, &origin.offspeech, &origin.showinfo, &origin.textout,
                               &origin.setstring, &origin.row }) {
        for (QString &entry : *list) {
            if (entry.startsWith(mark))
                entry.remove(0, mark.size());
        }
    }
}

QString textMarker(int index)
{
    // Zero-padded to five digits; longer indices simply grow. 42 gives "|#00042#|" and 123456
    // gives "|#123456#|".
    return QStringLiteral("|#%1#|").arg(index, 5, 10, QLatin1Char('0'));
}

OriginIndex::OriginIndex(const LanguageTexts &origin)
{
    // The order must match `OriginIndex::List`, because `find` indexes `m_first` by the enum
    // value.
    const std::array<const QStringList *, 8> lists = { &origin.speech,    &origin.voicespeech,
                                                       &origin.offspeech, &origin.voiceoffspeech,
                                                       &origin.showinfo,  &origin.textout,
                                                       &origin.setstring, &origin.row };
    for (size_t l = 0; l < lists.size(); ++l) {
        QHash<QString, int> &first = m_first[l];
        first.reserve(lists[l]->size());
        for (int i = 0; i < lists[l]->size(); ++i) {
            // On duplicates the earlier position stays.
            if (!first.contains(lists[l]->at(i))) // the first position holds
                first.insert(lists[l]->at(i), i);
        }
    }
    const std::array<std::pair<const QStringList *, const QStringList *>, 2> spoken = {
        std::pair { &origin.speech, &origin.voicespeech },
        std::pair { &origin.offspeech, &origin.voiceoffspeech }
    };
    // Walked backwards so that the first line of a pair is the one kept.
    for (size_t l = 0; l < spoken.size(); ++l) {
        const auto &[texts, voices] = spoken[l];
        // Only positions present in both lists pair up; walking down lets earlier positions
        // overwrite later ones.
        for (int i = int(std::min(texts->size(), voices->size())) - 1; i >= 0; --i)
            m_firstSpoken[l][{ texts->at(i), voices->at(i) }] = i;
    }
}

int OriginIndex::findSpoken(List list, const QString &text, const QString &voice) const
{
    // Every list but OffSpeech answers from the speech pairs.
    const size_t which = list == OffSpeech ? 1 : 0;
    return m_firstSpoken[which].value({ text, voice }, -1);
}

int OriginIndex::find(List list, const QString &text) const
{
    return m_first[size_t(list)].value(text, -1);
}

void insertTextMarkers(QStringList &lines, const QList<int> &scanStart, const OriginIndex &origin,
                       MarkerSeparators separators)
{
    for (int d = 0; d < lines.size(); ++d) {
        // Lines past the end of `scanStart` are scanned from column 0.
        const int start = d < scanStart.size() ? scanStart[d] : 0;
        if (start < 0)
            continue;
        // To the line's current end: markers inserted into it push later
        // statements right, and those still get theirs.
        for (qsizetype f = start; f < lines[d].size(); ++f) {
            const QString &l = lines[d];
            // Skips "speechvolume" and the "speech" inside "offspeech", which the next test
            // handles.
            if (wordAt(l, f, QLatin1StringView("speech"))
                && !wordAt(l, f, QLatin1StringView("speechvolume"))
                && (f < 3 || !wordAt(l, f - 3, QLatin1StringView("off"))))
                handle(lines, d, f, Statement::Speech, origin, separators);
            // `lines[d]` is read again because `handle` may have inserted markers into this line.
            if (wordAt(lines[d], f, QLatin1StringView("offspeech")))
                handle(lines, d, f, Statement::OffSpeech, origin, separators);
            if (wordAt(lines[d], f, QLatin1StringView("showinfo")))
                handle(lines, d, f, Statement::ShowInfo, origin, separators);
            if (wordAt(lines[d], f, QLatin1StringView("textout")))
                handle(lines, d, f, Statement::TextOut, origin, separators);
            if (wordAt(lines[d], f, QLatin1StringView("setstring")))
                handle(lines, d, f, Statement::SetString, origin, separators);
            // Row counts only at the line start or after a space, so words that end in "row", such
            // as "arrow", are not taken.
            if (wordAt(lines[d], f, QLatin1StringView("row"))
                && (f == 0 || lines[d][f - 1] == u' '))
                handle(lines, d, f, Statement::Row, origin, separators);
        }
    }
}

QList<int> scriptPartScanStarts(const QStringList &lines)
{
    // Every line is scanned from column 0, except the first line and any line starting with "//".
    QList<int> starts(lines.size(), 0);
    if (!starts.isEmpty())
        starts[0] = -1; // the file header
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1StringView("//")))
            starts[i] = -1;
    }
    return starts;
}

QList<int> elementsPartScanStarts(const QStringList &lines, const QSet<QString> &frameScripts)
{
    // Lines are skipped by default. A line ending in ";" leaves nothing after the separator and
    // stays skipped.
    QList<int> starts(lines.size(), -1);
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype semi = lines[i].lastIndexOf(u';');
        if (semi < 0)
            continue;
        const qsizetype from = semi + 1;
        if (from < lines[i].size() && frameScripts.contains(lines[i].mid(from)))
            starts[i] = int(from);
    }
    return starts;
}

} // namespace bramblet
