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
#include "ziptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>

namespace bramblet {

using namespace packaging;

Packages::Packages(ProjectDocument &document, Messages &messages, QString workDir)
    : m_doc(document)
    , m_project(document.project())
    , m_session(document.session())
    , m_messages(messages)
    , m_workDir(std::move(workDir))
{
}

void Packages::removeLeftScratchFolders()
{
    packaging::removeLeftScratchFolders(m_workDir);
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

QString Packages::exportTarget(const QString &file, const QString &caption,
                               const QString &suggested, const QString &filter,
                               const char *extension)
{
    QString target = file;
    if (target.isEmpty())
        target = m_messages.saveFileName(caption, m_session.projectFolder, filter,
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
        m_messages.error(
            uiText(UiText::FileNameGivesNoUsableName).arg(QFileInfo(package).fileName()));
        return {};
    }
    return name;
}

std::function<QString(const QString &)>
Packages::importCheck(const QString &target, int fileLimit, qint64 maxSetUpBytes,
                      qint64 maxMemberSize) const
{
    // The import takes the members of all these archives from one budget;
    // what each holds does not depend on the order they are read in.
    auto budget = std::make_shared<MemberBudget>(MemberBudget { fileLimit });
    return [shown = QFileInfo(target).fileName(), budget, maxSetUpBytes,
            maxMemberSize](const QString &written) {
        ZipReader zip;
        ZipError error;
        QString why;
        if (!budget->take(zip, written, maxSetUpBytes, &error))
            why = zipErrorText(error);
        else if (const auto problem = zip.checkMembers(maxMemberSize))
            why = uiText(UiText::ItsMember)
                      .arg(shownName(problem->member), zipMemberProblemReason(*problem));
        if (why.isEmpty())
            return QString();
        return uiText(UiText::NothingWasExportedTheImportWould).arg(shownName(shown), why);
    };
}

bool Packages::writeElementPackage(const QString &target, QList<NamedText> texts,
                                   const QStringList &pictures, const char *imagesMember)
{
    QStringList paths;
    for (const QString &picture : pictures) {
        const QString path = picturePath(m_project.imagePool, picture);
        if (!path.isEmpty())
            paths << path;
    }
    const QStringList missing = missingFiles(paths);
    if (!missing.isEmpty()) {
        m_messages.error(missingFilesText(missing));
        return false;
    }
    texts << NamedText { kImageList, writeImageList(paths) };
    // What the import in another project will take for this package, by
    // the import's own rule: the texts it reads and the pictures it writes,
    // or the scratch copy of the picture archive it writes them from when
    // that is larger. A package it would refuse is not written at all.
    qint64 textBytes = 0;
    for (const NamedText &t : texts)
        textBytes += t.text.data.size();
    const auto beyondImport = [&](qint64 imported) {
        if (imported <= importLimit)
            return QString();
        return uiText(UiText::NothingWasExportedThePackageWould)
            .arg(readableSize(imported), readableSize(imported - importLimit),
                 readableSize(importLimit));
    };
    QList<PictureFile> pictureFiles;
    for (const QString &path : paths)
        pictureFiles << PictureFile { lastPathPart(path), QFileInfo(path).size() };
    if (const QString refusal = beyondImport(textBytes + picturesOnDisk(pictureFiles));
        !refusal.isEmpty()) {
        m_messages.error(refusal);
        return false;
    }
    for (const NamedText &t : texts) {
        if (t.text.badLine == 0)
            continue;
        const QString question =
            uiText(UiText::TextHoldsTheCharacterWhichA)
                .arg(t.text.badText, QString(t.text.badChar), QLatin1String(t.member))
                .arg(t.text.badLine);
        if (m_messages.confirm(question) != Messages::Answer::Yes)
            return false;
        break;
    }
    // The pictures are copied piece by piece into their archive, which is
    // built in a private scratch folder before the package is begun: its
    // size is known only then, and the import takes a copy of it too. It
    // and the package are read back as the import reads them, since a
    // picture's bytes can hold what the import's count refuses.
    const auto importable =
        importCheck(target, importFileLimit, importLimit, ZipReader::kDefaultMaxMemberSize);
    ScratchArchives scratch(m_workDir, importable);
    if (const QString problem = scratch.problem(); !problem.isEmpty()) {
        m_messages.error(problem);
        return false;
    }
    // A refusal waits for OK as the closing message does: the scratch
    // archives go first.
    const auto refuse = [&](const QString &text) {
        scratch.remove();
        m_messages.error(text);
        return false;
    };
    const QString images =
        scratch.build([&](ZipWriter &zip) { return addFileMembers(zip, paths, scratch.time()); });
    if (images.isEmpty())
        return refuse(exportFailureText(target, scratch.failure()));
    if (const QString refusal = beyondImport(textBytes + QFileInfo(images).size());
        !refusal.isEmpty())
        return refuse(refusal);
    ZipWriter package(target);
    bool written = package.open();
    for (const NamedText &t : texts) {
        written = written
            && package.addData(QLatin1String(t.member), t.text.data, ZipMethod::Deflated,
                               scratch.time());
    }
    if (!written)
        return refuse(exportFailureText(target, package.failure()));
    if (!scratch.addBuilt(package, QLatin1String(imagesMember), images, ZipMethod::Deflated))
        return refuse(exportFailureText(target, scratch.failure()));
    if (!package.commit(importable))
        return refuse(exportFailureText(target, package.failure()));
    scratch.remove();
    m_messages.message(uiText(UiText::Done), uiText(UiText::Information),
                       Messages::Icon::Information);
    return true;
}

bool Packages::exportCharacter(const QString &name, const QString &file)
{
    const CharacterDefinition *c = m_project.characters.get(m_project.characters.findFirst(name));
    if (!c)
        return false;
    const QString target =
        exportTarget(file, uiText(UiText::Export), name, characterFilter(), kCharacterExtension);
    if (target.isEmpty())
        return false;
    Busy busy(*this);
    return writeElementPackage(target, { NamedText { kCharacterDat, writeCharacterDat(*c) } },
                               characterPictures(*c), kCharacterImages);
}

bool Packages::exportRoom(const QString &name, const QString &file)
{
    const Room *room = m_project.rooms.get(m_project.rooms.findFirst(name));
    if (!room)
        return false;
    const QString target =
        exportTarget(file, uiText(UiText::Export), name, roomFilter(), kRoomExtension);
    if (target.isEmpty())
        return false;
    Busy busy(*this);
    const RoomObjectUse use = roomObjectDefinitions(m_project, *room);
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

// Writes the package's pictures into the import folder. The pictures the
// pool does not know yet are noted for addImportedImages().
bool Packages::writeImportedImages(ImageImport &import, const QString &shown)
{
    // A set beside the list: a package may name thousands of pictures.
    QSet<QString> noted;
    for (const QString &line : import.list) {
        const QString name = lastPathPart(line);
        if (import.images.has(name) && findMediaByFile(m_project.imagePool, name) < 0
            && !noted.contains(name)) {
            noted.insert(name);
            import.added << name;
        }
    }
    QString problem;
    if (const qsizetype room = kMediaEntries - m_project.imagePool.count();
        import.added.size() > room) {
        problem = damagedText(shown, tooManyPicturesText(import.added.size(), room));
    }
    // The element's folder is made even for a package without pictures,
    // and refused like every write when a link stands among its folders.
    QString error;
    if (problem.isEmpty() && !makeFolderInside(m_workDir, import.folder, &error))
        problem = cannotWriteText(import.folder, error);
    if (problem.isEmpty())
        problem = import.images.writeAll(m_workDir, import.folder);
    // Every message from here on waits for OK; the copy of the picture
    // archive is not kept on disk meanwhile.
    import.images.close();
    if (!problem.isEmpty()) {
        m_messages.error(problem);
        return false;
    }
    return true;
}

// Gives each written picture the pool did not know an entry and a node
// under the media-tree folder of the element's name, which is there
// afterwards even when every picture was in the pool already. One edit
// that tells MediaChanged once, when it changed anything.
void Packages::addImportedImages(const ImageImport &import)
{
    HeldMessages refusals;
    m_doc.edit(ProjectChange::MediaChanged, [&](Project &project) {
        Tree &tree = project.mediaTree;
        TreeNode *root = tree.root(mediaKindInfo(MediaKind::Images).treeRoot);
        if (!root)
            return false;
        TreeNode *folder = nullptr;
        tree.forEach([&](TreeNode *n) {
            if (!folder && n != root && n->imageIndex == kFolderImageIndex && isInSubtree(root, n)
                && asciiEqualsCI(n->text, import.treeFolder))
                folder = n;
            return folder == nullptr;
        });
        bool changed = false;
        if (!folder) {
            folder = tree.addChild(root, import.treeFolder, kFolderImageIndex);
            moveNodeToFirstChild(folder, root);
            changed = true;
        }
        for (const QString &name : import.added) {
            if (addMedia(project, m_doc.session(), MediaKind::Images, import.folder + u'/' + name,
                         refusals)
                < 0)
                continue;
            TreeNode *node = tree.addChild(folder, mediaEntryName(name), TreeImage::image);
            moveNodeToFirstChild(node, folder);
            changed = true;
        }
        if (changed)
            sortTreeByText(tree);
        return changed;
    });
    refusals.showTo(m_messages);
}

// What both element imports do first: ask for the package, find the
// element's name and slot, then read the package with its picture archive.
// The command is busy from the reading on.
bool Packages::beginElementImport(const ElementImportKind &kind, const QString &file,
                                  std::optional<Busy> &busy, ElementImport &in)
{
    const bool isCharacter = kind.kind == ElementKind::Character;
    const QString package = file.isEmpty()
        ? m_messages.openFileName(uiText(UiText::Import), m_session.openPath,
                                  isCharacter ? characterFilter() : roomFilter())
        : file;
    if (package.isEmpty())
        return false;
    in.name = importName(package, kind.extension);
    if (in.name.isEmpty())
        return false;
    if (isCharacter ? m_project.characters.containsCI(in.name)
                    : m_project.rooms.containsCI(in.name)) {
        m_messages.error(in.name + u' ' + uiText(UiText::AlreadyExists));
        return false;
    }
    in.slot = isCharacter ? m_project.characters.firstFree() : m_project.rooms.firstFree();
    if (in.slot == 0) {
        m_messages.error(uiText(kind.fullText));
        return false;
    }

    busy.emplace(*this);
    removeLeftScratchFolders();
    in.shown = QFileInfo(package).fileName();
    // The texts are read into memory; the picture archive goes to a
    // scratch file. All of it, and the pictures inside, share one budget,
    // whose members the package and its picture archive take together, and
    // whose limit bounds what libzip sets up for the members an end record
    // declares.
    ImportBudget budget { importLimit, { importFileLimit } };
    ZipReader zip;
    if (const QString problem = budget.files.open(zip, package, in.shown, in.shown, budget.limit);
        !problem.isEmpty()) {
        m_messages.error(problem);
        return false;
    }
    QList<const char *> texts = kind.textMembers;
    texts << kImageList;
    QStringList wanted;
    for (const char *member : texts)
        wanted << QLatin1String(member);
    in.outer = readMembers(zip, in.shown, wanted, budget);
    if (!in.outer.error.isEmpty()) {
        m_messages.error(in.outer.error);
        return false;
    }
    const int imagesIndex = zip.indexOf(QLatin1String(kind.imagesMember));
    for (const char *member : texts + QList<const char *> { kind.imagesMember }) {
        if (member == kind.imagesMember ? imagesIndex < 0 : !in.outer.has(QLatin1String(member))) {
            m_messages.error(damagedText(in.shown, missingMemberText(QLatin1String(member))));
            return false;
        }
    }
    if (const QString problem =
            in.images.images.open(zip, imagesIndex, in.shown, m_workDir, budget);
        !problem.isEmpty()) {
        in.images.images.close();
        m_messages.error(problem);
        return false;
    }
    in.images.folder = isCharacter ? characterFolder(in.name) : roomFolder(in.name);
    in.images.treeFolder = in.name;
    return true;
}

// A new element's node under its kind's root of the project tree, which is
// sorted again, as every new element sorts it.
void Packages::addElementNode(Project &project, ElementKind kind, const QString &name, int image)
{
    if (TreeNode *root = project.projectTree.root(int(kind))) {
        TreeNode *node = project.projectTree.addChild(root, name, image);
        moveNodeToFirstChild(node, root);
    }
}

bool Packages::importCharacter(const QString &file)
{
    static const ElementImportKind kind { ElementKind::Character,
                                          kCharacterExtension,
                                          UiText::Maximum300OfCharacterReached,
                                          kCharacterImages,
                                          { kCharacterDat } };
    std::optional<Busy> busy;
    ElementImport in;
    if (!beginElementImport(kind, file, busy, in))
        return false;
    const QString &name = in.name;
    const QString &shown = in.shown;
    const ArchiveMembers &outer = in.outer;
    ImageImport &images = in.images;
    CharacterDefinition character;
    try {
        character = readCharacterDat(outer.data.value(QLatin1String(kCharacterDat)));
        images.list = textLines(outer.data.value(QLatin1String(kImageList)));
    } catch (const ProjectFileError &e) {
        images.images.close();
        m_messages.error(damagedText(shown, memberLineText(QLatin1String(kCharacterDat), e)));
        return false;
    }
    if (!writeImportedImages(images, in.shown))
        return false;
    addImportedImages(images);

    character.name = name;
    m_doc.edit(
        ProjectChange::ofElement(ProjectChange::ElementCreated, ElementKind::Character, name),
        [&](Project &project) {
            project.characters.fill(in.slot, character);
            addElementNode(project, ElementKind::Character, name, TreeImage::character);
            sortTreeByText(project.projectTree);
        });
    if (hooks.changed)
        hooks.changed();
    m_messages.message(uiText(UiText::Done), uiText(UiText::Information),
                       Messages::Icon::Information);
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
    static const ElementImportKind kind { ElementKind::Room,
                                          kRoomExtension,
                                          UiText::Maximum1000OfRoomsReached,
                                          kRoomImages,
                                          { kRoomDat, kRoomScripts } };
    std::optional<Busy> busy;
    ElementImport in;
    if (!beginElementImport(kind, file, busy, in))
        return false;
    const QString &name = in.name;
    const QString &shown = in.shown;
    const ArchiveMembers &outer = in.outer;
    ImageImport &images = in.images;
    RoomPackage pkg;
    const char *reading = kRoomDat;
    try {
        pkg = readRoomDat(outer.data.value(QLatin1String(kRoomDat)));
        reading = kRoomScripts;
        readRoomScripts(outer.data.value(QLatin1String(kRoomScripts)), pkg);
        reading = kImageList;
        images.list = textLines(outer.data.value(QLatin1String(kImageList)));
    } catch (const ProjectFileError &e) {
        images.images.close();
        m_messages.error(damagedText(shown, memberLineText(QLatin1String(reading), e)));
        return false;
    }
    if (m_project.objects.count() + pkg.objects.size() > kObjects) {
        images.images.close();
        m_messages.error(uiText(UiText::Maximum2000OfObjectsReached));
        return false;
    }

    // Definitions first, so the placements can be checked against them.
    const QHash<QString, QString> renamed = objectNames(m_project, pkg.objects);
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
        if (!newDefinitions.contains(o->source) && m_project.objects.findFirst(o->source) == 0) {
            dropped << o->instance;
            room.placedObjects.free(s);
            continue;
        }
        QString instance = o->instance;
        if (instanceUsed(m_project, instance) || instances.contains(asciiLower(instance))) {
            int n = 1;
            while (instanceUsed(m_project, instance + QString::number(n))
                   || instances.contains(asciiLower(instance + QString::number(n))))
                ++n;
            instance += QString::number(n);
            renamedInstances << o->instance + QStringLiteral(" -> ") + instance;
            room.placedObjects.setKey(s, instance);
        }
        instances.insert(asciiLower(instance));
    }

    if (!writeImportedImages(images, in.shown))
        return false;
    addImportedImages(images);

    room.name = name;
    for (int s = 1; s <= 3; ++s)
        room.fxshape[s].dragCentre = shapeCentre(room.fxshape[s].corners);
    m_doc.edit(ProjectChange::ofElement(ProjectChange::ElementCreated, ElementKind::Room, name),
               [&](Project &project) {
                   for (ObjectDefinition &o : pkg.objects) {
                       const QString final = renamed.value(o.name, o.name);
                       if (project.objects.containsCI(final))
                           continue; // a second definition of the same name in the package
                       o.name = final;
                       project.objects.fill(project.objects.firstFree(), o);
                       addElementNode(project, ElementKind::Object, final, TreeImage::object);
                   }
                   Room *stored = project.rooms.fill(in.slot, room);
                   KeywordLists &lists = project.keywordLists;
                   lists.add(KwRooms, name);
                   lists.sort(KwRooms);
                   stored->placedObjects.forEachUsed(
                       [&](int, const PlacedObject &o) { lists.add(KwPlacedObjects, o.instance); });
                   lists.sort(KwPlacedObjects);
                   addElementNode(project, ElementKind::Room, name, TreeImage::room);
                   sortTreeByText(project.projectTree);
               });
    if (hooks.changed)
        hooks.changed();

    if (!dropped.isEmpty())
        notes << uiText(UiText::ThesePlacedObjectsWereLeftOut)
                     .arg(dropped.join(QStringLiteral(", ")));
    if (!renamedInstances.isEmpty())
        notes << uiText(UiText::ThesePlacedObjectsWereRenamedBecause)
                     .arg(renamedInstances.join(QStringLiteral(", ")));
    if (pkg.surplusPlacements > 0)
        notes << uiText(UiText::PlacedObjectsBeyondTheRoomsWere)
                     .arg(pkg.surplusPlacements)
                     .arg(kRoomObjects);
    if (pkg.strayCellScripts > 0)
        notes << uiText(UiText::WalkmapScriptsForCellsOutsideThe).arg(pkg.strayCellScripts);
    if (!notes.isEmpty())
        m_messages.message(notes.join(QStringLiteral("\n")), uiText(UiText::Information),
                           Messages::Icon::Information);
    m_messages.message(uiText(UiText::Done), uiText(UiText::Information),
                       Messages::Icon::Information);
    return true;
}

} // namespace bramblet
