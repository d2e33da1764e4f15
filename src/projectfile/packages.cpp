#include "packages.h"
#include "packagesupport.h"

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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace bramblet {

using namespace packaging;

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

} // namespace bramblet
