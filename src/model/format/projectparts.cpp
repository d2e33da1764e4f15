#include "model/format/projectparts.h"

#include "base/files.h"

#include "model/data/project.h"
#include "base/text.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace bramblet {

double versionIndex(QStringView header)
{
    const QStringView v = header.left(3);
    // A file written by a development build between 1.4 and 1.5.
    if (v == u"9.9")
        return 4.5;
    if (v.size() != 3 || v[1] != u'.')
        return 0;
    const char16_t major = v[0].unicode();
    const char16_t minor = v[2].unicode();
    if (minor < u'0' || minor > u'9')
        return 0;
    const int m = minor - u'0';
    if (major == u'1' && m >= 1)
        return m;
    if (major == u'2')
        return 10 + m;
    if (major == u'3' && m <= 7)
        return 20 + m;
    return 0;
}

double partVersionIndex(const QByteArray &part1)
{
    return versionIndex(fromCp1252(part1.left(3)));
}

ProjectParts writeProjectParts(const Project &project)
{
    ProjectParts parts;
    void (*const writers[4])(const Project &, PartWriter &) = { writePart1, writePart2, writePart3,
                                                                writePart4 };
    for (int i = 0; i < 4; ++i) {
        PartWriter w(i + 1, i == 1 ? (1 << 20) : (1 << 14));
        writers[i](project, w);
        if (w.badLine() && !parts.badPart) {
            parts.badPart = i + 1;
            parts.badLine = w.badLine();
            parts.badChar = w.badChar();
            parts.badText = w.badText();
        }
        parts.data[size_t(i)] = w.take();
    }
    return parts;
}

void readProjectParts(Project &project, const StoredParts &parts)
{
    for (int i = 0; i < 3; ++i) {
        if (!parts[size_t(i)])
            throw ProjectFileError { i + 1, 0,
                                     ownText(QStringLiteral("the part is missing."),
                                             QStringLiteral("der Teil fehlt.")) };
    }
    const double version = partVersionIndex(*parts[0]);
    PartReader r1(*parts[0], 1);
    readPart1(project, r1, version);
    PartReader r2(*parts[1], 2);
    readPart2(project, r2, version);
    PartReader r3(*parts[2], 3);
    readPart3(project, r3);
    if (parts[3]) {
        PartReader r4(*parts[3], 4);
        readPart4(project, r4);
    }
}

bool deletePartFiles(const QString &folder)
{
    static const QString suffixes[] = { QStringLiteral("001"), QStringLiteral("002"),
                                        QStringLiteral("003"), QStringLiteral("004") };
    const QFileInfo self(folder);
    if (self.exists() && (!self.isDir() || !canList(self)))
        return false;
    bool allGone = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        const QString name = entry.fileName();
        const bool isPart = std::any_of(std::begin(suffixes), std::end(suffixes),
                                        [&](const QString &s) { return name.endsWith(s); });
        if (isPart && !QFile::remove(entry.filePath()))
            allGone = false;
    }
    return allGone;
}

} // namespace bramblet
