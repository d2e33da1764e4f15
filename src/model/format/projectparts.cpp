/*
 * Turns a project into its four part files and back, and tells part 1's format from its header.
 * Writing runs the four part writers in order, one PartWriter each, keeping the first unencodable
 * character found in any part. Reading requires parts 1 to 3, derives the version index from part
 * 1's first three characters before any reader is built, passes it to the readers of parts 1 and
 * 2, and reads part 4 only when present. deletePartFiles removes files named with 001..004 endings
 * from a folder.
 */
#include "model/format/projectparts.h"

#include "base/files.h"

#include "base/text.h"
#include "model/data/project.h"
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
    // E.g. "1.5" gives 5, "2.3" gives 13, "3.7" gives 27; "1.0", "3.8" or any other major digit
    // give 0.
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

void writeProjectPart(const Project &project, int part, ProjectParts &parts)
{
    // Indexed by part - 1, so `part` must be 1..4.
    void (*const writers[4])(const Project &, PartWriter &) = { writePart1, writePart2, writePart3,
                                                                writePart4 };
    // Part 2 starts with 1 MiB reserved, the others with 16 KiB; the writer grows past that as
    // needed.
    PartWriter w(part, part == 2 ? (1 << 20) : (1 << 14));
    writers[part - 1](project, w);
    // Parts are written 1 to 4 and badPart is set only once, so the earliest bad part wins.
    if (w.badLine() && !parts.badPart) {
        parts.badPart = part;
        parts.badLine = w.badLine();
        parts.badChar = w.badChar();
        parts.badText = w.badText();
    }
    parts.data[size_t(part - 1)] = w.take();
}

ProjectParts writeProjectParts(const Project &project)
{
    ProjectParts parts;
    for (int part = 1; part <= 4; ++part)
        writeProjectPart(project, part, parts);
    return parts;
}

void readProjectParts(Project &project, const StoredParts &parts)
{
    const std::array<bool, 4> present = { bool(parts[0]), bool(parts[1]), bool(parts[2]),
                                          bool(parts[3]) };
    // The supplier dereferences the optional; the reader asks only for parts 1 to 3, which it
    // checks first, and for part 4 only when present.
    readProjectParts(project, present, [&](int part) { return *parts[size_t(part - 1)]; });
}

void readProjectParts(Project &project, const std::array<bool, 4> &present,
                      const PartSupplier &take)
{
    for (int i = 0; i < 3; ++i) {
        if (!present[size_t(i)])
            throw ProjectFileError { i + 1, 0, uiText(UiText::PartIsMissing) };
    }
    // Each part's text is dropped before the next one is taken.
    double version = 0;
    {
        const QByteArray part1 = take(1);
        version = partVersionIndex(part1);
        PartReader r1(part1, 1);
        readPart1(project, r1, version);
    }
    {
        PartReader r2(take(2), 2);
        readPart2(project, r2, version);
    }
    {
        PartReader r3(take(3), 3);
        readPart3(project, r3);
    }
    if (present[3]) {
        PartReader r4(take(4), 4);
        readPart4(project, r4);
    }
}

bool deletePartFiles(const QString &folder)
{
    static const QString suffixes[] = { QStringLiteral("001"), QStringLiteral("002"),
                                        QStringLiteral("003"), QStringLiteral("004") };
    const QFileInfo self(folder);
    // An existing path that is no directory, or cannot be listed, fails; a missing folder lists no
    // entries and so returns true.
    if (self.exists() && (!self.isDir() || !canList(self)))
        return false;
    bool allGone = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                             | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // Real subdirectories are passed over, but a symbolic link to a directory is handled like
        // a file and may be removed.
        if (entry.isDir() && !entry.isSymLink())
            continue;
        const QString name = entry.fileName();
        // Tests the end of the whole file name, so "part.001" and "x001" both count.
        const bool isPart = std::any_of(std::begin(suffixes), std::end(suffixes),
                                        [&](const QString &s) { return name.endsWith(s); });
        if (isPart && !QFile::remove(entry.filePath()))
            allGone = false;
    }
    return allGone;
}

} // namespace bramblet
