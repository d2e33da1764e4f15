#include "packages.h"

#include "projectfile.h"

#include "base/files.h"
#include "base/text.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/lifecycle.h"
#include "model/edit/media.h"
#include "model/edit/mediatree.h"
#include "model/format/packageformat.h"
#include "model/format/partio.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "platform/ziparchive.h"
#include "ziptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

namespace bramblet {

namespace {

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

QString lastPathPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString damagedText(const QString &package, const QString &why)
{
    return ownText(QStringLiteral("The package \"%1\" cannot be imported: %2"),
                   QStringLiteral("Das Paket \"%1\" kann nicht importiert werden: %2"))
        .arg(package, why);
}

// An archive inside a package, as messages name it: "Hero.adc (gfx.chr)".
QString innerName(const QString &outer, const QString &member)
{
    return outer + QStringLiteral(" (") + member + u')';
}

QString missingMemberText(const QString &member)
{
    return ownText(QStringLiteral("it holds no \"%1\"."),
                   QStringLiteral("es enthält keine Datei \"%1\"."))
        .arg(member);
}

QString memberLineText(const QString &member, const ProjectFileError &e)
{
    return ownText(QStringLiteral("\"%1\", line %2: %3"), QStringLiteral("\"%1\", Zeile %2: %3"))
        .arg(member)
        .arg(e.line)
        .arg(e.what);
}

QString cannotWriteText(const QString &path, const QString &error)
{
    return ownText(QStringLiteral("\"%1\" could not be written: %2"),
                   QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2"))
        .arg(QDir::toNativeSeparators(path), error);
}

QString missingFilesText(const QStringList &paths)
{
    QStringList shown;
    for (const QString &p : paths)
        shown << QDir::toNativeSeparators(p);
    return ownText(QStringLiteral("Nothing was exported: these media files are missing:\n%1"),
                   QStringLiteral("Es wurde nichts exportiert, diese Mediendateien fehlen:\n%1"))
        .arg(shown.join(u'\n'));
}

// A package read into memory: every member by name. Refused as a whole
// when a member is not a plain file name or absurdly large.
struct ArchiveMembers
{
    QList<QString> names; // in archive order
    QHash<QString, QByteArray> data;
    QString error;
    bool has(const QString &name) const { return data.contains(name); }
};

ArchiveMembers readMembers(ZipReader &zip, const QString &shown)
{
    ArchiveMembers m;
    if (const auto problem = zip.checkMembers()) {
        m.error = zipMemberProblemText(shown, *problem);
        return m;
    }
    for (int i = 0; i < zip.entries().size(); ++i) {
        ZipError error;
        auto bytes = zip.read(i, &error);
        if (!bytes) {
            m.error = damagedText(shown, zipErrorText(error));
            return m;
        }
        const QString &name = zip.entries()[i].name;
        if (!m.data.contains(name))
            m.names << name;
        m.data.insert(name, std::move(*bytes));
    }
    return m;
}

ArchiveMembers readArchiveFile(const QString &path)
{
    ZipReader zip;
    ZipError error;
    const QString shown = QFileInfo(path).fileName();
    if (!zip.open(path, &error)) {
        ArchiveMembers m;
        m.error = damagedText(shown, zipErrorText(error));
        return m;
    }
    return readMembers(zip, shown);
}

ArchiveMembers readArchiveData(const QByteArray &data, const QString &shown)
{
    ZipReader zip;
    ZipError error;
    if (!zip.openData(data, &error)) {
        ArchiveMembers m;
        m.error = damagedText(shown, zipErrorText(error));
        return m;
    }
    return readMembers(zip, shown);
}

// Archives are built in memory; the texts of their failures are ours.
std::optional<QByteArray> zipped(const QList<ZipMember> &members, int level, QString *error)
{
    ZipError failure;
    auto bytes = buildZip(members, ZipWriteOptions { level, {} }, &failure);
    if (!bytes)
        *error = zipErrorText(failure);
    return bytes;
}

bool writeZipped(const QString &path, const QList<ZipMember> &members, int level, QString *error)
{
    ZipError failure;
    if (writeZipFile(path, members, ZipWriteOptions { level, {} }, &failure))
        return true;
    *error = zipErrorText(failure);
    return false;
}

QStringList textLines(const QByteArray &data)
{
    QStringList lines;
    PartReader r(data, 0);
    while (!r.atEnd())
        lines << r.next();
    return lines;
}

// A media-tree caption as one folder name: no separators, no drive, no
// control characters, never "." or "..".
QString safeFolderName(const QString &caption)
{
    QString s;
    for (QChar c : caption) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            s += u'_';
        else
            s += c;
    }
    s = s.trimmed();
    if (s.isEmpty() || s == u"." || s == u"..")
        s = QStringLiteral("_");
    return s;
}

// The path of the first pool entry of a picture name (pool names are lower
// case); empty when the pool has none.
QString picturePath(const MediaPool &pool, const QString &picture)
{
    const MediaEntry *e = pool.get(pool.findFirst(asciiLower(picture)));
    return e ? e->folder : QString();
}

QStringList missingFiles(const QStringList &paths)
{
    QStringList missing;
    for (const QString &p : paths) {
        if (!QFileInfo(p).isFile() && !missing.contains(p))
            missing << p;
    }
    return missing;
}

// Archive members from files, each file name once (the first path wins).
std::optional<QList<ZipMember>> fileMembers(const QStringList &paths, QString *error)
{
    QList<ZipMember> members;
    QSet<QString> names;
    for (const QString &p : paths) {
        const QString name = lastPathPart(p);
        if (names.contains(name))
            continue;
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = ownText(QStringLiteral("\"%1\" cannot be read: %2"),
                             QStringLiteral("\"%1\" kann nicht gelesen werden: %2"))
                         .arg(QDir::toNativeSeparators(p), f.errorString());
            return std::nullopt;
        }
        names.insert(name);
        members << ZipMember { name, f.readAll() };
    }
    return members;
}

bool endsWithExtension(const QString &name, const char *extension)
{
    return name.endsWith(QLatin1String(extension));
}

} // namespace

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
    ArchiveMembers images; // the inner archive
};

Packages::Packages(ProjectDocument &document, Messages &messages, QString workDir)
    : m_doc(document)
    , m_p(document.project())
    , m_s(document.session())
    , m_m(messages)
    , m_workDir(std::move(workDir))
{
}

QString Packages::characterFolder(const QString &name) const
{
    return m_workDir + u'/' + QLatin1String(kImportedChars) + u'/' + name;
}

QString Packages::roomFolder(const QString &name) const
{
    return m_workDir + u'/' + QLatin1String(kImportedRooms) + u'/' + name;
}

QString Packages::projectFolder(const QString &name) const
{
    return m_workDir + u'/' + QLatin1String(kImportedProjects) + u'/' + name;
}

QString Packages::exportTarget(const QString &file, const QString &suggested, const QString &filter,
                               const char *extension)
{
    QString target = file;
    if (target.isEmpty())
        target = m_m.saveFileName(QString(), m_s.projectFolder, filter,
                                  suggested + QLatin1String(extension));
    if (target.isEmpty())
        return {};
    if (!endsWithExtension(target, extension))
        target += QLatin1String(extension);
    return QFileInfo(target).absoluteFilePath();
}

// The element name a package file gives: its file name without the
// extension, cleaned like a typed name. Empty (after the message) when
// nothing usable is left.
QString Packages::importName(const QString &package, const char *extension)
{
    QString name = QFileInfo(package).fileName();
    if (endsWithExtension(name, extension))
        name.chop(4);
    name = ElementLifecycle::cleanName(name);
    if (name.isEmpty() || name == u"." || name == u"..") {
        m_m.error(ownText(QStringLiteral("The file name \"%1\" gives no usable name."),
                          QStringLiteral("Der Dateiname \"%1\" ergibt keinen brauchbaren Namen."))
                      .arg(QFileInfo(package).fileName()));
        return {};
    }
    return name;
}

bool Packages::writeElementPackage(const QString &target, QList<NamedText> texts,
                                   const QStringList &pictures, const char *imagesMember)
{
    QStringList paths;
    for (const QString &picture : pictures) {
        const QString path = picturePath(m_p.imagePool, picture);
        if (!path.isEmpty())
            paths << path;
    }
    const QStringList missing = missingFiles(paths);
    if (!missing.isEmpty()) {
        m_m.error(missingFilesText(missing));
        return false;
    }
    texts << NamedText { kImageList, writeImageList(paths) };
    for (const NamedText &t : texts) {
        if (t.text.badLine == 0)
            continue;
        const QString question =
            ownText(QStringLiteral("The text \"%1\" holds the character \"%2\", which a package "
                                   "cannot store (%3, line %4). Such characters are written as "
                                   "\"?\". Export anyway?"),
                    QStringLiteral("Der Text \"%1\" enthält das Zeichen \"%2\", das ein Paket "
                                   "nicht speichern kann (%3, Zeile %4). Solche Zeichen werden "
                                   "als \"?\" geschrieben. Trotzdem exportieren?"))
                .arg(t.text.badText, QString(t.text.badChar), QLatin1String(t.member))
                .arg(t.text.badLine);
        if (m_m.confirm(question) != Messages::Answer::Yes)
            return false;
        break;
    }
    QString error;
    const auto images = fileMembers(paths, &error);
    if (!images) {
        m_m.error(error);
        return false;
    }
    const auto inner = zipped(*images, 0, &error);
    QList<ZipMember> members;
    for (const NamedText &t : texts)
        members << ZipMember { QLatin1String(t.member), t.text.data };
    if (inner)
        members << ZipMember { QLatin1String(imagesMember), *inner };
    if (!inner || !writeZipped(target, members, 9, &error)) {
        m_m.error(cannotWriteText(target, error));
        return false;
    }
    m_m.message(uiText(380), uiText(367), Messages::Icon::Information);
    return true;
}

bool Packages::exportCharacter(const QString &name, const QString &file)
{
    const CharacterDefinition *c = m_p.characters.get(m_p.characters.findFirst(name));
    if (!c)
        return false;
    const QString target = exportTarget(file, name, characterFilter(), kCharacterExtension);
    if (target.isEmpty())
        return false;
    Busy busy(*this);
    return writeElementPackage(target, { NamedText { kCharacterDat, writeCharacterDat(*c) } },
                               characterPictures(*c), kCharacterImages);
}

bool Packages::exportRoom(const QString &name, const QString &file)
{
    const Room *room = m_p.rooms.get(m_p.rooms.findFirst(name));
    if (!room)
        return false;
    const QString target = exportTarget(file, name, roomFilter(), kRoomExtension);
    if (target.isEmpty())
        return false;
    Busy busy(*this);
    const RoomObjectUse use = roomObjectDefinitions(m_p, *room);
    QStringList pictures;
    for (const QString &p : { room->mainimage, room->paraimage }) {
        if (!p.isEmpty())
            pictures << p;
    }
    for (const ObjectDefinition *o : use.definitions)
        pictures << objectPictures(*o);
    return writeElementPackage(target,
                               { NamedText { kRoomDat, writeRoomDat(*room, use.definitions) },
                                 NamedText { kRoomScripts, writeRoomScripts(*room) } },
                               pictures, kRoomImages);
}

// Writes the package's pictures into the import folder, then gives each
// picture the pool does not know an entry and a node under the media-tree
// folder of the element's name.
bool Packages::addImportedImages(const ImageImport &import)
{
    QStringList wanted;
    for (const QString &line : import.list) {
        const QString name = lastPathPart(line);
        if (import.images.has(name) && findMediaByFile(m_p.imagePool, name) < 0
            && !wanted.contains(name))
            wanted << name;
    }
    if (m_p.imagePool.count() + wanted.size() > kMediaEntries) {
        m_m.error(uiText(mediaKindInfo(MediaKind::Images).poolFullText));
        return false;
    }
    if (!QDir().mkpath(import.folder)) {
        m_m.error(cannotWriteText(import.folder, QString()));
        return false;
    }
    for (const QString &name : import.images.names) {
        QString error;
        const QString path = import.folder + u'/' + name;
        if (!writeFileAtomically(path, import.images.data.value(name), &error)) {
            m_m.error(cannotWriteText(path, error));
            return false;
        }
    }
    if (wanted.isEmpty())
        return true;

    TreeNode *root = m_p.mediaTree.root(mediaKindInfo(MediaKind::Images).treeRoot);
    if (!root)
        return true;
    TreeNode *folder = nullptr;
    m_p.mediaTree.forEach([&](TreeNode *n) {
        if (!folder && n != root && n->imageIndex == kFolderImageIndex && isInSubtree(root, n)
            && asciiEqualsCI(n->text, import.treeFolder))
            folder = n;
        return folder == nullptr;
    });
    if (!folder) {
        folder = m_p.mediaTree.addChild(root, import.treeFolder, kFolderImageIndex);
        moveNodeToFirstChild(folder, root);
    }
    for (const QString &name : wanted) {
        if (addMedia(m_doc, MediaKind::Images, import.folder + u'/' + name, m_m) < 0)
            continue;
        TreeNode *node = m_p.mediaTree.addChild(folder, mediaEntryName(name), TreeImage::image);
        moveNodeToFirstChild(node, folder);
    }
    return true;
}

bool Packages::importCharacter(const QString &file)
{
    const QString package =
        file.isEmpty() ? m_m.openFileName(QString(), m_s.openPath, characterFilter()) : file;
    if (package.isEmpty())
        return false;
    const QString name = importName(package, kCharacterExtension);
    if (name.isEmpty())
        return false;
    if (m_p.characters.containsCI(name)) {
        m_m.error(name + u' ' + uiText(147));
        return false;
    }
    const int slot = m_p.characters.firstFree();
    if (slot == 0) {
        m_m.error(uiText(143));
        return false;
    }

    Busy busy(*this);
    const QString shown = QFileInfo(package).fileName();
    const ArchiveMembers outer = readArchiveFile(package);
    if (!outer.error.isEmpty()) {
        m_m.error(outer.error);
        return false;
    }
    for (const char *member : { kCharacterDat, kCharacterImages, kImageList }) {
        if (!outer.has(QLatin1String(member))) {
            m_m.error(damagedText(shown, missingMemberText(QLatin1String(member))));
            return false;
        }
    }
    ImageImport images;
    images.images = readArchiveData(outer.data.value(QLatin1String(kCharacterImages)),
                                    innerName(shown, QLatin1String(kCharacterImages)));
    if (!images.images.error.isEmpty()) {
        m_m.error(images.images.error);
        return false;
    }
    CharacterDefinition character;
    try {
        character = readCharacterDat(outer.data.value(QLatin1String(kCharacterDat)));
        images.list = textLines(outer.data.value(QLatin1String(kImageList)));
    } catch (const ProjectFileError &e) {
        m_m.error(damagedText(shown, memberLineText(QLatin1String(kCharacterDat), e)));
        return false;
    }
    images.folder = characterFolder(name);
    images.treeFolder = name;
    if (!addImportedImages(images))
        return false;

    character.name = name;
    m_p.characters.fill(slot, character);
    if (TreeNode *root = m_p.projectTree.root(int(ElementKind::Character))) {
        TreeNode *node = m_p.projectTree.addChild(root, name, TreeImage::character);
        moveNodeToFirstChild(node, root);
    }
    m_doc.notify(
        ProjectChange::ofElement(ProjectChange::ElementCreated, ElementKind::Character, name));
    if (hooks.changed)
        hooks.changed();
    m_m.message(uiText(380), uiText(367), Messages::Icon::Information);
    return true;
}

namespace {

// Names for the room's object definitions: a definition keeps its name
// unless an object of the project has it (ignoring case); then it gets the
// first suffix 1, 2, ... that neither the project, nor another definition
// of the package, nor an earlier new name holds. Keyed by the header name,
// so each placed object is re-pointed once, from its original source.
QHash<QString, QString> objectNames(const Project &p, const QList<ObjectDefinition> &objects)
{
    QHash<QString, QString> renamed;
    QStringList taken; // lower case
    for (const ObjectDefinition &o : objects)
        taken << asciiLower(o.name);
    QSet<QString> given;
    for (const ObjectDefinition &o : objects) {
        if (renamed.contains(o.name))
            continue;
        QString name = o.name;
        auto clashes = [&](const QString &n, bool own) {
            const QString lower = asciiLower(n);
            return p.objects.containsCI(n) || given.contains(lower)
                || (!own && taken.contains(lower));
        };
        if (clashes(name, true)) {
            int n = 1;
            while (clashes(o.name + QString::number(n), false))
                ++n;
            name = o.name + QString::number(n);
        }
        given.insert(asciiLower(name));
        renamed.insert(o.name, name);
    }
    return renamed;
}

bool instanceUsed(const Project &p, const QString &instance)
{
    bool used = false;
    p.rooms.forEachUsed(
        [&](int, const Room &r) { used = used || r.placedObjects.containsCI(instance); });
    return used;
}

} // namespace

bool Packages::importRoom(const QString &file)
{
    const QString package =
        file.isEmpty() ? m_m.openFileName(QString(), m_s.openPath, roomFilter()) : file;
    if (package.isEmpty())
        return false;
    const QString name = importName(package, kRoomExtension);
    if (name.isEmpty())
        return false;
    if (m_p.rooms.containsCI(name)) {
        m_m.error(name + u' ' + uiText(147));
        return false;
    }
    const int slot = m_p.rooms.firstFree();
    if (slot == 0) {
        m_m.error(uiText(145));
        return false;
    }

    Busy busy(*this);
    const QString shown = QFileInfo(package).fileName();
    const ArchiveMembers outer = readArchiveFile(package);
    if (!outer.error.isEmpty()) {
        m_m.error(outer.error);
        return false;
    }
    for (const char *member : { kRoomDat, kRoomScripts, kRoomImages, kImageList }) {
        if (!outer.has(QLatin1String(member))) {
            m_m.error(damagedText(shown, missingMemberText(QLatin1String(member))));
            return false;
        }
    }
    ImageImport images;
    images.images = readArchiveData(outer.data.value(QLatin1String(kRoomImages)),
                                    innerName(shown, QLatin1String(kRoomImages)));
    if (!images.images.error.isEmpty()) {
        m_m.error(images.images.error);
        return false;
    }
    RoomPackage pkg;
    const char *reading = kRoomDat;
    try {
        pkg = readRoomDat(outer.data.value(QLatin1String(kRoomDat)));
        reading = kRoomScripts;
        readRoomScripts(outer.data.value(QLatin1String(kRoomScripts)), pkg);
        reading = kImageList;
        images.list = textLines(outer.data.value(QLatin1String(kImageList)));
    } catch (const ProjectFileError &e) {
        m_m.error(damagedText(shown, memberLineText(QLatin1String(reading), e)));
        return false;
    }
    if (m_p.objects.count() + pkg.objects.size() > kObjects) {
        m_m.error(uiText(144));
        return false;
    }

    // Definitions first, so the placements can be checked against them.
    const QHash<QString, QString> renamed = objectNames(m_p, pkg.objects);
    Room &room = pkg.room;
    QStringList notes;
    QStringList dropped, renamedInstances;
    QSet<QString> newDefinitions;
    for (const QString &n : renamed)
        newDefinitions.insert(n);
    QSet<QString> instances; // lower case, of this room
    for (int s = 1; s <= kRoomObjects; ++s) {
        PlacedObject *o = room.placedObjects.get(s);
        if (!o)
            continue;
        const auto to = renamed.constFind(o->source);
        if (to != renamed.constEnd())
            o->source = *to;
        if (!newDefinitions.contains(o->source) && m_p.objects.findFirst(o->source) == 0) {
            dropped << o->instance;
            room.placedObjects.free(s);
            continue;
        }
        QString instance = o->instance;
        if (instanceUsed(m_p, instance) || instances.contains(asciiLower(instance))) {
            int n = 1;
            while (instanceUsed(m_p, instance + QString::number(n))
                   || instances.contains(asciiLower(instance + QString::number(n))))
                ++n;
            instance += QString::number(n);
            renamedInstances << o->instance + QStringLiteral(" -> ") + instance;
            room.placedObjects.setKey(s, instance);
        }
        instances.insert(asciiLower(instance));
    }

    images.folder = roomFolder(name);
    images.treeFolder = name;
    if (!addImportedImages(images))
        return false;

    for (ObjectDefinition &o : pkg.objects) {
        const QString final = renamed.value(o.name, o.name);
        if (m_p.objects.containsCI(final))
            continue; // a second definition of the same name in the package
        o.name = final;
        m_p.objects.fill(m_p.objects.firstFree(), o);
        if (TreeNode *root = m_p.projectTree.root(int(ElementKind::Object))) {
            TreeNode *node = m_p.projectTree.addChild(root, final, TreeImage::object);
            moveNodeToFirstChild(node, root);
        }
    }
    room.name = name;
    for (int s = 1; s <= 3; ++s)
        room.fxshape[s].dragCentre = shapeCentre(room.fxshape[s].corners);
    Room *stored = m_p.rooms.fill(slot, room);
    m_p.keywordLists.add(KwRooms, name);
    m_p.keywordLists.sort(KwRooms);
    stored->placedObjects.forEachUsed(
        [&](int, const PlacedObject &o) { m_p.keywordLists.add(KwPlacedObjects, o.instance); });
    m_p.keywordLists.sort(KwPlacedObjects);
    if (TreeNode *root = m_p.projectTree.root(int(ElementKind::Room))) {
        TreeNode *node = m_p.projectTree.addChild(root, name, TreeImage::room);
        moveNodeToFirstChild(node, root);
    }
    m_doc.notify(ProjectChange::ofElement(ProjectChange::ElementCreated, ElementKind::Room, name));
    if (hooks.changed)
        hooks.changed();

    if (!dropped.isEmpty())
        notes << ownText(QStringLiteral("These placed objects were left out because their object "
                                        "is missing: %1"),
                         QStringLiteral("Diese platzierten Objekte wurden weggelassen, weil ihr "
                                        "Objekt fehlt: %1"))
                     .arg(dropped.join(QStringLiteral(", ")));
    if (!renamedInstances.isEmpty())
        notes << ownText(QStringLiteral("These placed objects were renamed because their names "
                                        "are in use: %1"),
                         QStringLiteral("Diese platzierten Objekte wurden umbenannt, weil ihre "
                                        "Namen schon vergeben sind: %1"))
                     .arg(renamedInstances.join(QStringLiteral(", ")));
    if (pkg.surplusPlacements > 0)
        notes << ownText(QStringLiteral("%1 placed objects beyond the room's %2 were left out."),
                         QStringLiteral("%1 platzierte Objekte über die %2 des Raums hinaus "
                                        "wurden weggelassen."))
                     .arg(pkg.surplusPlacements)
                     .arg(kRoomObjects);
    if (pkg.strayCellScripts > 0)
        notes << ownText(QStringLiteral("%1 walkmap scripts for cells outside the map were left "
                                        "out."),
                         QStringLiteral("%1 Laufkarten-Skripte für Felder außerhalb der Karte "
                                        "wurden weggelassen."))
                     .arg(pkg.strayCellScripts);
    if (!notes.isEmpty())
        m_m.message(notes.join(QStringLiteral("\n")), uiText(367), Messages::Icon::Information);
    m_m.message(uiText(380), uiText(367), Messages::Icon::Information);
    return true;
}

// ---- Project package ---------------------------------------------------------

bool Packages::exportProject(ProjectFile &projectFile, const QString &file)
{
    projectFile.save();
    if (m_s.projectFolder.isEmpty() || m_doc.isModified()) {
        m_m.error(uiText(122));
        return false;
    }
    const QString target =
        exportTarget(file, m_p.gameSettings.projectName, projectFilter(), kProjectExtension);
    if (target.isEmpty())
        return false;
    if (hooks.infoBox)
        hooks.infoBox(uiText(170));
    Busy busy(*this);

    // Per category, the files grouped by the caption of the folder they
    // stand in; each file name once per group.
    struct Group
    {
        QString folder;
        QStringList paths;
    };
    std::array<QList<Group>, 4> groups;
    QStringList all;
    for (const MediaArchive &a : kMediaArchives) {
        const int rootIndex = mediaKindInfo(a.kind).treeRoot;
        TreeNode *root = m_p.mediaTree.root(rootIndex);
        if (!root)
            continue;
        const MediaPool &pool = m_p.pool(a.kind);
        QList<Group> &list = groups[size_t(a.kind)];
        m_p.mediaTree.forEach([&](TreeNode *n) {
            if (n == root || n->imageIndex == kFolderImageIndex || !isInSubtree(root, n))
                return true;
            const MediaEntry *e = pool.get(pool.findFirst(asciiLower(n->text)));
            if (!e)
                return true;
            const QString folder = safeFolderName(n->parent ? n->parent->text : root->text);
            auto g = std::find_if(list.begin(), list.end(),
                                  [&](const Group &x) { return x.folder == folder; });
            if (g == list.end()) {
                list << Group { folder, {} };
                g = list.end() - 1;
            }
            g->paths << e->folder;
            all << e->folder;
            return true;
        });
    }
    const QStringList missing = missingFiles(all);
    if (!missing.isEmpty()) {
        m_m.error(missingFilesText(missing));
        return false;
    }

    QList<ZipMember> members;
    QString error;
    for (const MediaArchive &a : kMediaArchives) {
        const QList<Group> &list = groups[size_t(a.kind)];
        if (list.isEmpty() && a.kind != MediaKind::Images)
            continue;
        if (hooks.progress)
            hooks.progress(uiText(a.zipText));
        QList<ZipMember> folders;
        for (const Group &g : list) {
            if (hooks.progress) {
                for (const QString &p : g.paths)
                    hooks.progress(lastPathPart(p) + u' ' + uiText(171));
            }
            const auto files = fileMembers(g.paths, &error);
            if (!files) {
                m_m.error(error);
                return false;
            }
            const auto zip = zipped(*files, 0, &error);
            if (!zip) {
                m_m.error(cannotWriteText(target, error));
                return false;
            }
            folders << ZipMember { g.folder + QStringLiteral(".zip"), *zip };
        }
        const auto dat = zipped(folders, 0, &error);
        if (!dat) {
            m_m.error(cannotWriteText(target, error));
            return false;
        }
        members << ZipMember { QLatin1String(a.member), *dat };
    }

    QStringList own { projectFile.archivePath() };
    if (!m_p.gameIconPath.isEmpty() && QFileInfo(m_p.gameIconPath).isFile())
        own << m_p.gameIconPath;
    const auto files = fileMembers(own, &error);
    if (!files) {
        m_m.error(error);
        return false;
    }
    members << *files;
    if (!writeZipped(target, members, 0, &error)) {
        m_m.error(cannotWriteText(target, error));
        return false;
    }
    if (hooks.infoBox)
        hooks.infoBox(QString());
    if (hooks.progress)
        hooks.progress(uiText(176));
    m_m.message(uiText(177) + u' ' + QFileInfo(target).fileName() + u' ' + uiText(178), uiText(367),
                Messages::Icon::Information);
    return true;
}

bool Packages::importProject(ProjectFile &projectFile, const QString &file)
{
    if (!projectFile.askToSaveChanges())
        return false;
    const QString package =
        file.isEmpty() ? m_m.openFileName(QString(), m_s.openPath, projectFilter()) : file;
    if (package.isEmpty())
        return false;
    const QString shown = QFileInfo(package).fileName();
    if (hooks.infoBox)
        hooks.infoBox(uiText(161));
    if (hooks.progress)
        hooks.progress(shown + u' ' + uiText(162));
    Busy busy(*this);

    const QString name = importName(package, kProjectExtension);
    if (name.isEmpty())
        return false;
    // Media archives can be larger than memory: they are taken out piece by
    // piece into a private scratch folder, and every archive inside is
    // checked before anything lands in the import folder.
    const QString scratchRoot = m_workDir + QStringLiteral("/temp");
    QDir().mkpath(scratchRoot);
    QTemporaryDir scratch(scratchRoot + QStringLiteral("/import-XXXXXX"));
    if (!scratch.isValid()) {
        m_m.error(cannotWriteText(scratchRoot, scratch.errorString()));
        return false;
    }
    ZipReader outer;
    ZipError zipError;
    if (!outer.open(package, &zipError)) {
        m_m.error(damagedText(shown, zipErrorText(zipError)));
        return false;
    }
    if (const auto problem = outer.checkMembers(kMaxPackageMember)) {
        m_m.error(zipMemberProblemText(shown, *problem));
        return false;
    }
    QList<int> order(outer.entries().size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return outer.entries()[a].name < outer.entries()[b].name;
    });
    int projectMember = -1, iconMember = -1;
    for (int i : order) {
        const QString &n = outer.entries()[i].name;
        if (projectMember < 0 && asciiEndsWithCI(n, QStringLiteral(".adv")))
            projectMember = i;
        if (iconMember < 0 && asciiEndsWithCI(n, QStringLiteral(".ico")))
            iconMember = i;
    }
    if (projectMember < 0) {
        m_m.error(damagedText(shown, missingMemberText(QStringLiteral("*.adv"))));
        return false;
    }

    // Copies member `index` of `zip` into `path`; the file appears only
    // once it is complete.
    auto copyMember = [&](const ZipReader &zip, int index, const QString &path,
                          const QString &archive) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            m_m.error(cannotWriteText(path, QString()));
            return false;
        }
        QSaveFile out(path);
        ZipError error;
        if (!out.open(QIODevice::WriteOnly)) {
            m_m.error(cannotWriteText(path, out.errorString()));
            return false;
        }
        if (!zip.copyTo(index, out, &error, kMaxPackageMember)) {
            out.cancelWriting();
            m_m.error(error.kind == ZipError::Kind::Write
                          ? cannotWriteText(path, out.errorString())
                          : damagedText(archive, zipErrorText(error)));
            return false;
        }
        if (!out.commit()) {
            m_m.error(cannotWriteText(path, out.errorString()));
            return false;
        }
        return true;
    };

    struct FolderArchive
    {
        MediaKind kind;
        QString folder;
        std::unique_ptr<ZipReader> zip;
    };
    std::vector<FolderArchive> archives;
    int scratchFiles = 0;
    for (const MediaArchive &a : kMediaArchives) {
        const int datIndex = outer.indexOf(QLatin1String(a.member));
        if (datIndex < 0)
            continue;
        const QString datPath = scratch.filePath(QString::number(++scratchFiles));
        if (!copyMember(outer, datIndex, datPath, shown))
            return false;
        ZipReader dat;
        if (!dat.open(datPath, &zipError)) {
            m_m.error(
                damagedText(innerName(shown, QLatin1String(a.member)), zipErrorText(zipError)));
            return false;
        }
        if (const auto problem = dat.checkMembers(kMaxPackageMember)) {
            m_m.error(zipMemberProblemText(innerName(shown, QLatin1String(a.member)), *problem));
            return false;
        }
        for (int i = 0; i < dat.entries().size(); ++i) {
            const QString &zipName = dat.entries()[i].name;
            QString folder = zipName;
            if (asciiEndsWithCI(folder, QStringLiteral(".zip")))
                folder.chop(4);
            if (!isPlainMemberName(folder)) {
                m_m.error(damagedText(shown,
                                      ownText(QStringLiteral("\"%1\" names no folder."),
                                              QStringLiteral("\"%1\" nennt keinen Ordner."))
                                          .arg(zipName)));
                return false;
            }
            const QString zipPath = scratch.filePath(QString::number(++scratchFiles));
            if (!copyMember(dat, i, zipPath, innerName(shown, QLatin1String(a.member))))
                return false;
            auto files = std::make_unique<ZipReader>();
            if (!files->open(zipPath, &zipError)) {
                m_m.error(damagedText(innerName(shown, zipName), zipErrorText(zipError)));
                return false;
            }
            if (const auto problem = files->checkMembers(kMaxPackageMember)) {
                m_m.error(zipMemberProblemText(innerName(shown, zipName), *problem));
                return false;
            }
            archives.push_back(FolderArchive { a.kind, folder, std::move(files) });
        }
        dat.close();
        QFile::remove(datPath);
    }

    const QString folder = projectFolder(name);
    const QString projectName = outer.entries()[projectMember].name;
    if (!copyMember(outer, projectMember, folder + u'/' + projectName, shown))
        return false;
    QString iconName;
    if (iconMember >= 0) {
        iconName = outer.entries()[iconMember].name;
        if (!copyMember(outer, iconMember, folder + u'/' + iconName, shown))
            return false;
    }
    struct MediaFile
    {
        MediaKind kind;
        QString folder, name;
    };
    QList<MediaFile> media;
    for (const FolderArchive &a : archives) {
        for (int i = 0; i < a.zip->entries().size(); ++i) {
            const QString &f = a.zip->entries()[i].name;
            if (!copyMember(*a.zip, i, folder + u'/' + a.folder + u'/' + f,
                            innerName(shown, a.folder)))
                return false;
            media << MediaFile { a.kind, a.folder, f };
        }
    }

    // The question was asked above; the open must not ask it again.
    m_s.skipMissingCheck = true;
    const bool opened = projectFile.open(folder + u'/' + projectName, false);
    m_s.skipMissingCheck = false;
    if (!opened) {
        m_m.error(ownText(QStringLiteral("The project in \"%1\" was not imported."),
                          QStringLiteral("Das Projekt in \"%1\" wurde nicht importiert."))
                      .arg(shown));
        return false;
    }
    m_s.projectBusy = true;
    m_p.createPath = folder;
    MediaKind current = MediaKind::Images;
    bool first = true;
    for (const MediaFile &f : media) {
        if (first || f.kind != current) {
            for (const MediaArchive &a : kMediaArchives) {
                if (a.kind == f.kind && hooks.progress)
                    hooks.progress(uiText(a.unzipText));
            }
            current = f.kind;
            first = false;
        }
        MediaPool &pool = m_p.pool(f.kind);
        if (MediaEntry *e = pool.get(pool.findFirst(mediaEntryName(f.name))))
            e->folder = folder + u'/' + f.folder + u'/' + f.name;
    }
    if (!iconName.isEmpty())
        m_p.gameIconPath = folder + u'/' + iconName;
    m_doc.notify(ProjectChange::MediaChanged);
    if (hooks.changed)
        hooks.changed();
    if (!projectFile.save()) {
        m_m.error(ownText(QStringLiteral("The imported project could not be saved in \"%1\"."),
                          QStringLiteral("Das importierte Projekt konnte nicht in \"%1\" "
                                         "gespeichert werden."))
                      .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    if (hooks.infoBox)
        hooks.infoBox(QString());
    if (hooks.progress)
        hooks.progress(uiText(167));
    m_m.message(uiText(168) + u' ' + QDir::toNativeSeparators(folder) + u' ' + uiText(169),
                uiText(367), Messages::Icon::Information);
    return true;
}

} // namespace bramblet
