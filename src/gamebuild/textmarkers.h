#pragma once

#include "model/data/languagetexts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

namespace bramblet {

// Removes the "*NEU*" mark of new entries from the origin text lists the
// game looks texts up in (not the voice lists, not the translations).
// Positions stay, so indices already given out stay valid.
void stripNewMarks(LanguageTexts &origin);
inline constexpr char kNewEntryMark[] = "*NEU*";

// "|#00042#|": the index of a text in its origin list, at least five digits.
QString textMarker(int index);

// Which character separates a statement's parameters in the file scanned:
// ";" in the scripts part, the escape character in the elements part, whose
// frame script lines store ";" escaped.
enum class MarkerSeparators { Semicolon = 1, Escaped = 2 };

// The origin lists with a hash index each, answering "the first entry equal
// to this text" without a linear search.
class OriginIndex
{
public:
    explicit OriginIndex(const LanguageTexts &origin);

    enum List { Speech, VoiceSpeech, OffSpeech, VoiceOffSpeech, ShowInfo, TextOut, SetString, Row };
    // -1 when the list holds no such entry.
    int find(List list, const QString &text) const;
    // The first line of `list` (Speech or OffSpeech) spoken as `text` with
    // the voice file `voice` (lower case, " " for none), -1 when there is
    // none. One text recorded twice has a line per voice file, each with its
    // own translations, so both markers of a statement must name that line.
    int findSpoken(List list, const QString &text, const QString &voice) const;

private:
    std::array<QHash<QString, int>, 8> m_first;
    std::array<QHash<std::pair<QString, QString>, int>, 2> m_firstSpoken;
};

// Puts a marker in front of every translatable text parameter and voice
// parameter of the statements in `lines`. `scanStart[d]` is where the scan
// for statement words starts in line d, -1 for a line that holds no script
// (a header, a field that is not a script line); statements found still
// continue into the following lines.
void insertTextMarkers(QStringList &lines, const QList<int> &scanStart, const OriginIndex &origin,
                       MarkerSeparators separators);

// Where scripts start in each line of the scripts part: everywhere but the
// file header and the "//" owner headers.
QList<int> scriptPartScanStarts(const QStringList &lines);

// Where scripts start in each line of the elements part: only in the frame
// script field (after a line's last ";") of lines whose field is one of
// `frameScripts` (escaped as stored).
QList<int> elementsPartScanStarts(const QStringList &lines, const QSet<QString> &frameScripts);

} // namespace bramblet
