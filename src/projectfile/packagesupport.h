#pragma once

// What the package commands share: member names, their messages, reading
// and writing archives. Private to the package code.

#include "packages.h"

#include "model/data/elementkind.h"
#include "model/data/mediapool.h"
#include "model/document/projectdocument.h"
#include "model/format/packageformat.h"
#include "model/format/partio.h"
#include "model/texts/uitextid.h"
#include "platform/ziparchive.h"
#include "platform/zipwriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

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
    UiText zipText;
    UiText unzipText;
};
constexpr MediaArchive kMediaArchives[] = {
    { "gfx.dat", MediaKind::Images, UiText::ZippingImages, UiText::UnzippingImages },
    { "sfx.dat", MediaKind::Sounds, UiText::ZippingSounds, UiText::UnzippingSounds },
    { "music.dat", MediaKind::Music, UiText::ZippingMusic, UiText::UnzippingMusic },
    { "movie.dat", MediaKind::Videos, UiText::ZippingMovies, UiText::UnzippingMovies },
};

// A package read into memory: the members wanted, by name. Refused as a whole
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

// Why an import that brings `pictures` new to the project is refused when
// the image pool has room for only `room` more.
QString tooManyPicturesText(qsizetype pictures, qsizetype room);

// A file that could not be written, and why.
QString cannotWriteText(const QString &path, const QString &error);

// The refusal of an export whose media files are not all there.
QString missingFilesText(const QStringList &paths);

// The members that every archive of one import may hold together: the
// package, the archives inside it and theirs. Each archive is opened with
// what the ones before left, counted before libzip reads its directory, so
// neither one directory of millions of members nor very many archives of
// a few thousand each can keep an import writing files for minutes.
struct MemberBudget
{
    qint64 limit = 0;
    qint64 taken = 0;

    // Opens the archive at `path` and takes the directory entries libzip
    // read for it from what is left (its members, and more where end
    // records in a member's bytes sent libzip on), so what is taken does
    // not hang on the order the archives are read in; libzip sets up no
    // more for what an end record declares than `maxSetUpBytes` holds.
    // False with `error` when it is refused; a refusal for the number of
    // members counts every member taken so far against `limit`.
    bool take(ZipReader &zip, const QString &path, qint64 maxSetUpBytes, ZipError *error);
    // The same, worded for the import (`shown` names the archive): the
    // message when it is refused, or nothing. A refusal for the number of
    // members names `package`, the whole import.
    QString open(ZipReader &zip, const QString &path, const QString &package, const QString &shown,
                 qint64 maxSetUpBytes = ZipReader::kDefaultMaxTotalSize);
};

// What an import of a character or room has taken out of its package and
// the archives inside it, against what it may take in all: however the
// archives nest, what it holds in memory and leaves on disk stays within
// `limit`, and so does the scratch copy of the picture archive it reads
// the pictures from. Each picture counts with what it costs on disk. The
// package and the picture archive inside it share `files`, and libzip
// sets up no more for what an end record declares than `limit` holds, so
// neither a directory of millions of members nor very many tiny pictures
// can keep it busy for minutes.
struct ImportBudget
{
    qint64 limit = 0;
    MemberBudget files;
    qint64 used = 0;
    qint64 left() const { return limit - used; }
};

// What a file of `size` bytes takes on disk: whole blocks, at least one.
qint64 diskCost(qint64 size);

// A picture as an import writes it: under its file name, `size` bytes.
struct PictureFile
{
    QString name;
    qint64 size = 0;
};

// What the pictures take on disk once an import has written them: each
// with its whole blocks, and a name given more than once only once, as
// only the first picture of a name is written. The import counts its
// picture archive by it, and the export counts by it what it puts into
// a package, so that no package it writes is one the import refuses.
qint64 picturesOnDisk(const QList<PictureFile> &pictures);

// The members named in `wanted` (every member when it is empty) of an open
// archive, refused together when they are larger than what is left of
// `budget`, which they then use; `shown` names the archive in messages.
ArchiveMembers readMembers(const ZipReader &zip, const QString &shown, const QStringList &wanted,
                           ImportBudget &budget);

// A private scratch folder below the work folder's "temp" folder, removed
// with the object. "temp" is refused when it is a link, as every import
// write is. A lock file inside, in the editor's own form, is held locked
// (flock) for as long as the object lives, and so no longer than this
// process; where the file system holds no locks there is none.
class ScratchFolder
{
public:
    ScratchFolder(const QString &workDir, const char *prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // The message when it could not be made; empty when it is there.
    const QString &problem() const { return m_problem; }
    QString path() const;
    QString filePath(const QString &name) const;
    // Removes the folder now, before the object goes: the message that
    // ends a command waits for OK, and the folder may hold a GiB of copies.
    void remove();

private:
    void releaseLock();

    QString m_problem;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_lock = -1; // the descriptor holding the lock file's lock
};

// Removes the scratch folders in the work folder's "temp" folder that an
// import or export ended by force left behind: only a folder named as
// ScratchFolder names them whose lock is a regular file (not a link), in
// the form ScratchFolder writes, that no one holds locked, whatever
// process and machine it names; the lock is held while the folder goes.
// Nothing else there is touched, nor is a lock made, or a lock file that
// is anything else opened, in a folder that fails this.
void removeLeftScratchFolders(const QString &workDir);

// Copies member `index` of `zip` into `path` below `root`, piece by piece;
// the file appears only once it is complete. The message when it fails
// (`archive` names the archive when its member is at fault), or nothing.
QString copyMemberInside(const ZipReader &zip, int index, const QString &root, const QString &path,
                         const QString &archive, qint64 maxSize);

// The picture archive of a character or room package. It is taken out of
// the package into a scratch file and its pictures are written from there
// one by one, so neither it nor a picture is ever held whole in memory.
class PictureArchive
{
public:
    // Takes member `index` of `package` out below `workDir` and opens it;
    // the copy is bounded by what is left of `budget`, and the pictures it
    // holds then take its place there. The message when the archive is
    // refused, or nothing.
    QString open(const ZipReader &package, int index, const QString &packageShown,
                 const QString &workDir, ImportBudget &budget);

    // The plain member names, each once, in archive order.
    const QStringList &names() const { return m_names; }
    bool has(const QString &name) const { return m_index.contains(name); }

    // Writes every picture into `folder` below `root`. The message when one
    // cannot be written or is damaged, or nothing.
    QString writeAll(const QString &root, const QString &folder) const;
    // Drops the scratch copy; nothing can be written afterwards.
    void close();

private:
    std::unique_ptr<ScratchFolder> m_scratch;
    ZipReader m_zip;
    QStringList m_names;
    QHash<QString, int> m_index; // of each name in the archive
    QString m_shown;
};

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

// Adds the files to an archive, stored and copied piece by piece, each
// under its file name once (the first path wins).
bool addFileMembers(ZipWriter &zip, const QStringList &paths, const QDateTime &modified);

// A file that could not be read, and why.
QString cannotReadText(const QString &path, const QString &reason);

// Why an export stopped: a media file that cannot be read is named as
// such, an archive the export's own check refused in that check's words;
// anything else is a failure to write `target`.
QString exportFailureText(const QString &target, const ArchiveWriteFailure &failure);

// Archives built in a private scratch folder below the work folder and
// then added to another archive as one member: what they hold is copied
// piece by piece and never held whole in memory. Every member gets the
// time the export began.
class ScratchArchives
{
public:
    // `check` weighs each archive built before it is added.
    explicit ScratchArchives(const QString &workDir, ZipWriter::Check check = {});

    // The message when the scratch folder could not be made; empty when
    // it is there.
    QString problem() const { return m_dir.problem(); }
    const QDateTime &time() const { return m_time; }

    // Adds what `fill` writes into a new scratch archive to `into` as
    // member `name`, then drops the scratch copy.
    bool add(ZipWriter &into, const QString &name, const std::function<bool(ZipWriter &)> &fill,
             ZipMethod method = ZipMethod::Stored);
    // The same in two steps, for a caller that looks at the archive before
    // it adds it: build() gives the scratch archive's path (empty when it
    // failed), addBuilt() adds it and drops it.
    QString build(const std::function<bool(ZipWriter &)> &fill);
    bool addBuilt(ZipWriter &into, const QString &name, const QString &built,
                  ZipMethod method = ZipMethod::Stored);
    // The first failure of an add(), for the one message.
    const ArchiveWriteFailure &failure() const { return m_failure; }
    // Removes the scratch folder before the command's closing message.
    void remove() { m_dir.remove(); }

private:
    ScratchFolder m_dir;
    int m_files = 0;
    QDateTime m_time;
    ZipWriter::Check m_check;
    ArchiveWriteFailure m_failure;
};

// Whether a file name ends in the extension, letters compared without case.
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
        m_owner.m_session.projectBusy = true;
        if (m_owner.hooks.busy)
            m_owner.hooks.busy(true);
    }
    ~Busy()
    {
        if (m_owner.hooks.infoBox)
            m_owner.hooks.infoBox(QString());
        m_owner.m_session.projectBusy = false;
        if (m_owner.hooks.busy)
            m_owner.hooks.busy(false);
    }

private:
    Packages &m_owner;
};

// How the character and the room package differ on import.
struct Packages::ElementImportKind
{
    ElementKind kind; // Character or Room
    const char *extension;
    UiText fullText; // the message when every slot is taken
    const char *imagesMember;
    QList<const char *> textMembers; // besides the pictures and their list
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
    QStringList added; // the pictures the pool does not know yet
    packaging::PictureArchive images; // the inner archive
};

// A package being imported, once its element has a name and a slot.
struct Packages::ElementImport
{
    QString name;
    int slot = 0;
    QString shown; // the package's file name, for messages
    packaging::ArchiveMembers outer;
    ImageImport images;
};

} // namespace bramblet
