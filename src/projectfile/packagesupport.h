#pragma once

// What the package commands share: member names, their messages, reading
// and writing archives. Private to the package code.

#include "packages.h"

#include "model/data/mediapool.h"
#include "model/document/projectdocument.h"
#include "model/format/packageformat.h"
#include "model/format/partio.h"
#include "platform/ziparchive.h"
#include "platform/zipwriter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace bramblet {

namespace packaging {

constexpr char kCharacterExtension[] = ".adc";
constexpr char kRoomExtension[] = ".adr";
constexpr char kProjectExtension[] = ".adz";

constexpr char kImportedChars[] = "Imported Chars";
constexpr char kImportedRooms[] = "Imported Rooms";
constexpr char kImportedProjects[] = "Imported Projects";

// A project package carries whole media archives; only a member beyond this
// counts as absurd. They are copied piece by piece, never held in memory.
constexpr qint64 kMaxPackageMember = qint64(64) << 30;

// The media archives of a project package, in the order the import
// unpacks them, with the status texts of both directions.
struct MediaArchive
{
    const char *member;
    MediaKind kind;
    int zipText;
    int unzipText;
};
constexpr MediaArchive kMediaArchives[] = {
    { "gfx.dat", MediaKind::Images, 172, 163 },
    { "sfx.dat", MediaKind::Sounds, 174, 164 },
    { "music.dat", MediaKind::Music, 173, 165 },
    { "movie.dat", MediaKind::Videos, 175, 166 },
};

// A package read into memory: every member by name. Refused as a whole
// when a member is not a plain file name or absurdly large.
struct ArchiveMembers
{
    QList<QString> names; // in archive order
    QHash<QString, QByteArray> data;
    QString error;
    bool has(const QString &name) const { return data.contains(name); }
};

// The file name of a path that may use "/" or "\".
QString lastPathPart(const QString &path);

// "The package ... cannot be imported: <why>".
QString damagedText(const QString &package, const QString &why);

// An archive inside a package, as messages name it: "Hero.adc (gfx.chr)".
QString innerName(const QString &outer, const QString &member);

// Why a package is refused: the member it lacks, or the line of a text
// member that does not read.
QString missingMemberText(const QString &member);

QString memberLineText(const QString &member, const ProjectFileError &e);

// A file that could not be written, and why.
QString cannotWriteText(const QString &path, const QString &error);

// The refusal of an export whose media files are not all there.
QString missingFilesText(const QStringList &paths);

// Every member of an open archive, of a file or of bytes; `shown` names
// the archive in messages.
ArchiveMembers readMembers(ZipReader &zip, const QString &shown);

ArchiveMembers readArchiveFile(const QString &path);

ArchiveMembers readArchiveData(const QByteArray &data, const QString &shown);

// Archives are built in memory; the texts of their failures are ours.
std::optional<QByteArray> zipped(const QList<ZipMember> &members, int level, QString *error);

// Written under a temporary name and renamed over `path` when complete.
bool writeZipped(const QString &path, const QList<ZipMember> &members, int level, QString *error);

// The lines of a Windows-1252 text member.
QStringList textLines(const QByteArray &data);

// A media-tree caption as one folder name: no separators, no drive, no
// control characters, never "." or "..".
QString safeFolderName(const QString &caption);

// The path of the first pool entry of a picture name (pool names are lower
// case); empty when the pool has none.
QString picturePath(const MediaPool &pool, const QString &picture);

// The paths among `paths` that name no file, each once.
QStringList missingFiles(const QStringList &paths);

// Archive members from files, each file name once (the first path wins).
std::optional<QList<ZipMember>> fileMembers(const QStringList &paths, QString *error);

// Whether a file name ends in the extension, compared exactly.
bool endsWithExtension(const QString &name, const char *extension);

} // namespace packaging

// Hourglass, disabled window and projectBusy for as long as a command
// runs, restored on every way out.
class Packages::Busy
{
public:
    explicit Busy(Packages &owner)
        : m_owner(owner)
    {
        m_owner.m_s.projectBusy = true;
        if (m_owner.hooks.busy)
            m_owner.hooks.busy(true);
    }
    ~Busy()
    {
        if (m_owner.hooks.infoBox)
            m_owner.hooks.infoBox(QString());
        m_owner.m_s.projectBusy = false;
        if (m_owner.hooks.busy)
            m_owner.hooks.busy(false);
    }

private:
    Packages &m_owner;
};

struct Packages::NamedText
{
    const char *member;
    PackageText text;
};

struct Packages::ImageImport
{
    QString folder; // where the package's pictures are written
    QString treeFolder; // caption of the media-tree folder
    QStringList list; // lines of list.gfx
    packaging::ArchiveMembers images; // the inner archive
};

} // namespace bramblet
