#pragma once

#include "model/data/mediapool.h"
#include "platform/zipwriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace bramblet {

struct Project;

// One media archive of the game: its file name in the data folder and the
// source files in slot order, each under its bare file name.
struct MediaArchivePlan
{
    MediaKind kind = MediaKind::Images;
    QString fileName; // "gfx.dat", ...
    struct Member
    {
        QString name; // the source's file name, as the archive holds it
        QString source;
        QString entry; // the pool entry's name
    };
    QList<Member> members;
};

// The four archives in build order: images, sounds, music, videos.
QList<MediaArchivePlan> planMediaArchives(const Project &project);
QString mediaArchiveFileName(MediaKind kind);

// Member names that occur more than once in one archive ("a.png (2x) in
// gfx.dat"); the runtime sees only one of them.
QStringList collidingMemberNames(const QList<MediaArchivePlan> &plans);

// What an archive was built from, kept beside it so a later update can tell
// whether it still matches the pool: member names, sources, sizes and
// modification times, and whether it was encrypted. Sources that cannot be
// read make a manifest that matches nothing.
QByteArray mediaManifest(const MediaArchivePlan &plan, bool encrypted);
inline constexpr char kManifestSuffix[] = ".manifest";

// Whether an update may keep the archive as it is: it exists, and its
// manifest equals what the pool would give now.
bool mediaArchiveUpToDate(const QString &archivePath, const QString &manifestPath,
                          const MediaArchivePlan &plan, bool encrypted);

// Writes the archive (stored members, encrypted when a password is given)
// to `archivePath` and its manifest to `manifestPath` ("": none); both
// complete or the old files kept. An empty plan writes nothing and returns
// true. `adding` hears each member's name before it is added.
bool writeMediaArchive(const MediaArchivePlan &plan, const QString &archivePath,
                       const QString &manifestPath, const QByteArray &password,
                       ArchiveWriteFailure *failure,
                       const std::function<void(const QString &)> &adding = {});

} // namespace bramblet
