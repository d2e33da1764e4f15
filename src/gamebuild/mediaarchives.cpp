/*
 * Builds one stored zip archive per media kind from the project's used pool entries, and keeps a
 * manifest beside each so a later update can skip archives whose sources have not changed.
 * `planMediaArchives` gives the member lists, always four plans in the order images, sounds,
 * music, videos. `collidingMemberNames` reports bare names repeated inside one archive.
 * `mediaManifest` describes a plan, `mediaArchiveUpToDate` compares that description with the
 * stored manifest, and `writeMediaArchive` writes the archive and then the manifest.
 */
#include "gamebuild/mediaarchives.h"

#include "base/files.h"
#include "base/text.h"
#include "model/data/project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace bramblet {

QString mediaArchiveFileName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return QStringLiteral("gfx.dat");
    case MediaKind::Sounds:
        return QStringLiteral("sfx.dat");
    case MediaKind::Music:
        return QStringLiteral("music.dat");
    case MediaKind::Videos:
        return QStringLiteral("movie.dat");
    }
    // Reached only for a value outside the four kinds; the caller gets an empty name.
    return {};
}

QList<MediaArchivePlan> planMediaArchives(const Project &project)
{
    QList<MediaArchivePlan> plans;
    for (MediaKind kind :
         { MediaKind::Images, MediaKind::Sounds, MediaKind::Music, MediaKind::Videos }) {
        MediaArchivePlan plan;
        plan.kind = kind;
        plan.fileName = mediaArchiveFileName(kind);
        // Members follow the order `forEachUsed` gives; the entry's folder is the source path, and
        // its bare file name becomes the member name, so two folders holding "a.png" collide.
        project.pool(kind).forEachUsed([&](int, const MediaEntry &e) {
            plan.members.append({ fileNameOf(e.folder), e.folder, e.name });
        });
        plans.append(plan);
    }
    return plans;
}

QStringList collidingMemberNames(const QList<MediaArchivePlan> &plans)
{
    QStringList out;
    for (const MediaArchivePlan &plan : plans) {
        // Counts are per archive, so one name in gfx.dat and in sfx.dat is no collision; `order`
        // keeps first-seen order. Example: a.png, b.png, a.png gives a=2, b=1 and the single line
        // "a.png (2x) in gfx.dat".
        QHash<QString, int> seen;
        QStringList order;
        for (const auto &m : plan.members) {
            if (seen[m.name]++ == 0)
                order << m.name;
        }
        for (const QString &name : order) {
            if (seen[name] > 1)
                out << QStringLiteral("%1 (%2x) in %3")
                           .arg(name)
                           .arg(seen[name])
                           .arg(plan.fileName);
        }
    }
    return out;
}

QByteArray mediaManifest(const MediaArchivePlan &plan, bool encrypted)
{
    QStringList lines;
    lines << (encrypted ? QStringLiteral("encrypted") : QStringLiteral("plain"));
    for (const auto &m : plan.members) {
        const QFileInfo fi(m.source);
        // One tab-separated line per member: name, size (-1 when missing), modification time in
        // milliseconds, source path. Member order is part of the text, so reordering the pool also
        // changes the manifest.
        lines << m.name + u'\t' + QString::number(fi.exists() ? fi.size() : -1) + u'\t'
                + QString::number(fi.lastModified().toMSecsSinceEpoch()) + u'\t' + m.source;
    }
    return joinLinesCrlf(lines).toUtf8();
}

bool mediaArchiveUpToDate(const QString &archivePath, const QString &manifestPath,
                          const MediaArchivePlan &plan, bool encrypted)
{
    // Without the archive file a matching manifest still means a rebuild.
    if (!QFileInfo(archivePath).isFile())
        return false;
    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly))
        return false;
    // A byte comparison: any change in a name, size, time, source path, order or the
    // encrypted/plain first line gives false.
    return manifest.readAll() == mediaManifest(plan, encrypted);
}

bool writeMediaArchive(const MediaArchivePlan &plan, const QString &archivePath,
                       const QString &manifestPath, const QByteArray &password,
                       ArchiveWriteFailure *failure,
                       const std::function<void(const QString &)> &adding)
{
    // Neither the archive nor the manifest is touched, so files already at these paths stay as
    // they are.
    if (plan.members.isEmpty())
        return true;
    // Taken before the copy, so a source changed meanwhile makes the next
    // update rebuild rather than keep a stale archive.
    const QByteArray manifest = mediaManifest(plan, !password.isEmpty());
    ZipWriter zip(archivePath);
    // Collisions are allowed here; `collidingMemberNames` is what reports them.
    zip.setRepeatedNamesAllowed(true);
    zip.setNameEncoding(ZipNameEncoding::Windows1252);
    zip.setPassword(password);
    // `ok` carries the first failure: the loop stops adding, and commit is skipped.
    bool ok = zip.open();
    for (const auto &m : plan.members) {
        if (!ok)
            break;
        if (adding)
            adding(m.entry);
        ok = zip.addFile(m.name, m.source, ZipMethod::Stored);
    }
    ok = ok && zip.commit();
    if (!ok) {
        zip.cancel();
        if (failure)
            *failure = zip.failure();
        return false;
    }
    QString error;
    // The manifest is written only after the archive has committed, so it is never written for an
    // archive that failed.
    if (!manifestPath.isEmpty() && !writeFileAtomically(manifestPath, manifest, &error)) {
        if (failure)
            *failure = { ArchiveWriteError::CannotWrite, manifestPath, {}, error };
        return false;
    }
    return true;
}

} // namespace bramblet
