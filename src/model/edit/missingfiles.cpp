#include "model/edit/missingfiles.h"
#include "model/document/projectdocument.h"

#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace bramblet {

QChar mediaKindLetter(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return u'I';
    case MediaKind::Sounds:
        return u'S';
    case MediaKind::Music:
        return u'M';
    case MediaKind::Videos:
        return u'V';
    }
    return u'I';
}

QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QList<MissingFile> listMissingFiles(const Project &project)
{
    QList<MissingFile> missing;
    for (MediaKind kind :
         { MediaKind::Images, MediaKind::Sounds, MediaKind::Music, MediaKind::Videos }) {
        project.pool(kind).forEachUsed([&](int, const MediaEntry &e) {
            if (!QFileInfo(e.folder).isFile())
                missing.append({ kind, e.name, e.folder });
        });
    }
    return missing;
}

namespace {

// How often the search tells the status bar where it is, in milliseconds.
constexpr qint64 kProgressInterval = 250;

// The file name each entry is looked for under, and which entries look
// for it, in list order. Entries without a file name part can never be
// found and are left out.
QHash<QString, QList<qsizetype>> wantedNames(const QList<MissingFile> &missing)
{
    QHash<QString, QList<qsizetype>> wanted;
    wanted.reserve(missing.size());
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const QString name = fileNamePart(missing[i].storedPath);
        if (!name.isEmpty())
            wanted[name].append(i);
    }
    return wanted;
}

// Relinks the entries found in one folder, in list order, as if the list
// had been walked against that folder.
void relinkFound(Project &project, const QList<MissingFile> &missing, QList<qsizetype> &found,
                 const QString &folder, std::vector<char> &isFound)
{
    std::sort(found.begin(), found.end());
    const QDir dir(folder);
    for (qsizetype i : std::as_const(found)) {
        const MissingFile &m = missing[i];
        MediaPool &pool = project.pool(m.kind);
        if (MediaEntry *e = pool.get(pool.findFirst(m.name)))
            e->folder = dir.filePath(fileNamePart(m.storedPath));
        isFound[size_t(i)] = 1;
    }
    found.clear();
}

// Looks the wanted names up in one folder: each entry of the folder is
// listed once and looked up in the hash, so a folder costs its entries, not
// its entries times the missing files. A folder that cannot be listed (the
// starting folder may allow reaching into it but not reading it) is asked
// name by name instead. Answers, when asked, the folder's subfolders that
// the search goes into, in name order.
QStringList lookInFolder(const QString &folder, QHash<QString, QList<qsizetype>> &wanted,
                         QList<qsizetype> &found, bool withSubfolders)
{
    const QDir dir(folder);
    const auto take = [&](const QString &name) {
        auto it = wanted.find(name);
        if (it == wanted.end() || !QFileInfo(dir.filePath(name)).isFile())
            return;
        found.append(it.value());
        wanted.erase(it);
    };
    if (!QFileInfo(folder).isReadable()) {
        const QStringList names = wanted.keys();
        for (const QString &name : names)
            take(name);
        return {};
    }
    // Everything, hidden files and dangling links included: a name is only
    // taken when it names a file, exactly as a direct look at the path. The
    // listing comes as the folder holds it; only the subfolders are sorted.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList subfolders;
    while (it.hasNext()) {
        it.next();
        if (!wanted.isEmpty())
            take(it.fileName());
        if (!withSubfolders)
            continue;
        // Symbolic links and hidden folders are not followed.
        const QFileInfo fi = it.fileInfo();
        if (fi.isDir() && !fi.isSymLink() && !fi.isHidden() && fi.isReadable() && fi.isExecutable())
            subfolders.append(fi.filePath());
    }
    // Name order as QDir sorts it: by UTF-16 code units, case counts.
    std::sort(subfolders.begin(), subfolders.end());
    return subfolders;
}

// Takes the found entries out of the list, keeping the order of the rest.
int dropFound(QList<MissingFile> &missing, const std::vector<char> &isFound)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        if (!isFound[size_t(i)]) {
            if (kept != i)
                missing[kept] = std::move(missing[i]);
            ++kept;
        }
    }
    const int relinked = int(missing.size() - kept);
    missing.resize(kept);
    return relinked;
}

} // namespace

int relinkMissingFiles(ProjectDocument &document, QList<MissingFile> &missing,
                       const QString &folder)
{
    QHash<QString, QList<qsizetype>> wanted = wantedNames(missing);
    if (wanted.isEmpty())
        return 0;
    std::vector<char> isFound(size_t(missing.size()), 0);
    QList<qsizetype> found;
    lookInFolder(folder, wanted, found, false);
    int relinked = 0;
    document.edit(ProjectChange::MediaChanged, [&](Project &project) {
        relinkFound(project, missing, found, folder, isFound);
        relinked = dropFound(missing, isFound);
        return relinked > 0;
    });
    return relinked;
}

int searchMissingFiles(ProjectDocument &document, QList<MissingFile> &missing,
                       const QString &folder, const std::function<void(const QString &)> &status)
{
    int relinked = 0;
    // The whole search is one edit: what it relinked is told once, at the end.
    document.edit(ProjectChange::MediaChanged, [&](Project &project) {
        QHash<QString, QList<qsizetype>> wanted = wantedNames(missing);
        std::vector<char> isFound(size_t(missing.size()), 0);
        QList<qsizetype> found;
        QElapsedTimer sinceShown;
        QSet<QString> visited;
        // Depth first, in name order, as a recursive walk would go: the first
        // folder of the walk that holds a name wins.
        QStringList pending { folder };
        while (!pending.isEmpty() && !wanted.isEmpty()) {
            const QString dir = pending.takeLast();
            // Two paths to one folder (a bind mount, say) are searched once.
            const QString canonical = QFileInfo(dir).canonicalFilePath();
            if (canonical.isEmpty() || visited.contains(canonical))
                continue;
            visited.insert(canonical);
            if (status && (!sinceShown.isValid() || sinceShown.elapsed() >= kProgressInterval)) {
                status(uiText(UiText::SearchInFolders) + u' ' + dir);
                sinceShown.start();
            }
            const QStringList subfolders = lookInFolder(dir, wanted, found, true);
            if (!found.isEmpty())
                relinkFound(project, missing, found, dir, isFound);
            for (auto it = subfolders.crbegin(); it != subfolders.crend(); ++it)
                pending.append(*it);
        }
        relinked = dropFound(missing, isFound);
        return relinked > 0;
    });
    return relinked;
}

} // namespace bramblet
