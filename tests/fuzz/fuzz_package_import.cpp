// A whole character or room package imported from its ZIP file: hostile
// member names, links, declared sizes, nested picture archives, and the
// text members, into a project and a work folder of their own. Nothing may
// land outside the work folder.
//
// Input: one byte that chooses a character (even) or a room (odd)
// package, then the package file.

#include "fuzzing.h"

#include "model/document/projectdocument.h"
#include "model/edit/projectreset.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/packages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    fuzzing::useEnglishTexts();
    if (size < 1)
        return 0;
    const bool room = data[0] % 2;
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString package =
        dir.filePath(room ? QStringLiteral("Hall.adr") : QStringLiteral("Hero.adc"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    {
        QFile file(package);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }

    ProjectDocument document;
    resetProject(document);
    RecordingMessages messages;
    Packages packages(document, messages, work);
    // Limits of its own, far below what an author's package may take, so
    // that no input keeps one run writing pictures for long under the
    // sanitizers.
    packages.importLimit = qint64(64) << 20;
    packages.importFileLimit = 4096;
    if (room)
        (void)packages.importRoom(package);
    else
        (void)packages.importCharacter(package);
    // Nothing but the packages and the work folder may be beside it.
    static const QStringList allowed { QStringLiteral("Hall.adr"), QStringLiteral("Hero.adc"),
                                       QStringLiteral("work") };
    for (const QString &entry :
         QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!allowed.contains(entry))
            std::abort();
    }
    return 0;
}
