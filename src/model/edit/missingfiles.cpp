#include "model/edit/missingfiles.h"
#include "model/document/projectdocument.h"

#include "model/data/project.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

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

int relinkMissingFiles(ProjectDocument &document, QList<MissingFile> &missing,
                       const QString &folder)
{
    Project &project = document.project();
    int relinked = 0;
    for (qsizetype i = 0; i < missing.size();) {
        const MissingFile &m = missing[i];
        const QString name = fileNamePart(m.storedPath);
        const QString candidate = QDir(folder).filePath(name);
        if (name.isEmpty() || !QFileInfo(candidate).isFile()) {
            ++i;
            continue;
        }
        document.notify(ProjectChange::MediaChanged);
        MediaPool &pool = project.pool(m.kind);
        if (MediaEntry *e = pool.get(pool.findFirst(m.name)))
            e->folder = candidate;
        missing.removeAt(i);
        ++relinked;
    }
    return relinked;
}

int searchMissingFiles(ProjectDocument &document, QList<MissingFile> &missing,
                       const QString &folder)
{
    int relinked = 0;
    QSet<QString> visited;
    QStringList pending { folder };
    while (!pending.isEmpty() && !missing.isEmpty()) {
        const QString dir = pending.takeFirst();
        // Two paths to one folder (a bind mount, say) are searched once.
        const QString canonical = QFileInfo(dir).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical))
            continue;
        visited.insert(canonical);
        relinked += relinkMissingFiles(document, missing, dir);
        const QFileInfoList subdirs =
            QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks
                                        | QDir::Readable | QDir::Executable,
                                    QDir::Name);
        // Depth first, in name order, as a recursive walk would go.
        QStringList children;
        for (const QFileInfo &fi : subdirs)
            children.append(fi.filePath());
        pending = children + pending;
    }
    return relinked;
}

} // namespace bramblet
