// The build's text marker scan over crafted scripts: both parts it scans
// (the scripts part, and the frame script fields of the elements part),
// with an origin list that holds the scripts' own parameters, so markers
// are really inserted.

#include "fuzzing.h"

#include "gamebuild/textmarkers.h"
#include "model/data/languagetexts.h"

#include <QRegularExpression>

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzzing::linesOf(data, size);
    LanguageTexts origin;
    static const QRegularExpression separators(QStringLiteral("[;()\\xaf]"));
    int n = 0;
    QSet<QString> frameScripts;
    for (const QString &line : lines) {
        for (const QString &piece : line.split(separators)) {
            if (piece.isEmpty())
                continue;
            QStringList *list = origin.lists()[size_t(n++ % 8)];
            *list << piece << QString::fromLatin1(kNewEntryMark) + piece;
        }
        frameScripts.insert(line.mid(line.lastIndexOf(u';') + 1));
    }
    stripNewMarks(origin);
    const OriginIndex index(origin);

    QStringList scripts = lines;
    insertTextMarkers(scripts, scriptPartScanStarts(scripts), index, MarkerSeparators::Semicolon);
    QStringList elements = lines;
    insertTextMarkers(elements, elementsPartScanStarts(elements, frameScripts), index,
                      MarkerSeparators::Escaped);
    return 0;
}
