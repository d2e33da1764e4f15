// The project package: a whole project with every media file it uses.

#include "packages.h"
#include "packagesupport.h"

#include "projectfile.h"

#include "base/files.h"
#include "base/text.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/media.h"
#include "model/edit/mediatree.h"
#include "model/format/packageformat.h"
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
#include <memory>
#include <numeric>

namespace bramblet {

using namespace packaging;

// Save runs first; its result is not checked, because the check below covers every way it can fall
// short: a cancelled Save As leaves the folder empty, and a failed write leaves the document
// modified. Either way nothing is exported.
bool Packages::exportProject(ProjectFile &projectFile, const QString &file)
{
    projectFile.save();
    if (m_session.projectFolder.isEmpty() || m_doc.isModified()) {
        m_messages.error(uiText(UiText::YouHaveToSaveYourProject));
        return false;
    }
    const QString target =
        exportTarget(file, uiText(UiText::ExportAProject), m_project.gameSettings.projectName,
                     projectFilter(), kProjectExtension);
    if (target.isEmpty())
        return false;
    if (hooks.infoBox)
        hooks.infoBox(uiText(UiText::ExportingProject));
    Busy busy(*this);

    // Per category, the files grouped by the caption of the folder they
    // stand in; each file name once per group.
    struct Group
    {
        QString folder;
        QStringList paths;
    };
    // Indexed by the media kind's value, so each category in kMediaArchives keeps its own list of
    // folder groups.
    std::array<QList<Group>, 4> groups;
    QStringList all;
    for (const MediaArchive &a : kMediaArchives) {
        const int rootIndex = mediaKindInfo(a.kind).treeRoot;
        TreeNode *root = m_project.mediaTree.root(rootIndex);
        if (!root)
            continue;
        const MediaPool &pool = m_project.pool(a.kind);
        QList<Group> &list = groups[size_t(a.kind)];
        // Every tree node is visited, so the root itself, folder nodes and nodes under another
        // category's root are skipped here.
        m_project.mediaTree.forEach([&](TreeNode *n) {
            if (n == root || n->imageIndex == kFolderImageIndex || !isInSubtree(root, n))
                return true;
            // The node's caption, lowered in ASCII, finds the pool entry whose folder field holds
            // the file path. A node with no entry adds nothing to the package.
            const MediaEntry *e = pool.get(pool.findFirst(asciiLower(n->text)));
            if (!e)
                return true;
            // Files standing directly under the category root have a null parent only in the
            // fallback case, and then take the root's caption as their group name.
            const QString folder = safeFolderName(n->parent ? n->parent->text : root->text);
            auto g = std::find_if(list.begin(), list.end(),
                                  [&](const Group &x) { return x.folder == folder; });
            // A new group is appended and the iterator is taken again from the list's end, because
            // appending may have moved the list's storage.
            if (g == list.end()) {
                list << Group { folder, {} };
                g = list.end() - 1;
            }
            g->paths << e->folder;
            all << e->folder;
            return true;
        });
    }
    // Every file is checked before the package is created, so a missing file leaves nothing on
    // disk.
    const QStringList missing = missingFiles(all);
    if (!missing.isEmpty()) {
        m_messages.error(missingFilesText(missing));
        return false;
    }

    // Media can be larger than memory: each file is copied piece by piece
    // into its folder's archive, the folder archives into the category's
    // archive and that into the package. The inner archives are built in a
    // private scratch folder; the package itself appears only once complete.
    // Each is read back as the import reads it, since a media file's bytes
    // can hold what the import's count refuses.
    const auto importable = importCheck(target, projectImportFileLimit,
                                        ZipReader::kDefaultMaxTotalSize, kMaxPackageMember);
    // The scratch archives share the import limits computed for the target, so each nested archive
    // can be checked against what the import would accept.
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
    // Archives are nested in three levels: the package holds one member per category, that member
    // holds one "<folder>.zip" per group, and each of those holds the media files.
    ZipWriter package(target);
    if (!package.open())
        return refuse(exportFailureText(target, package.failure()));
    for (const MediaArchive &a : kMediaArchives) {
        const QList<Group> &list = groups[size_t(a.kind)];
        // The images member is written even when it is empty, so a package always holds at least
        // one category archive. Other empty categories are left out.
        if (list.isEmpty() && a.kind != MediaKind::Images)
            continue;
        if (hooks.status)
            hooks.status(uiText(a.zipText));
        const bool added = scratch.add(package, QLatin1String(a.member), [&](ZipWriter &dat) {
            for (const Group &g : list) {
                if (hooks.status) {
                    // One status line is posted per file of the group before the group's archive
                    // is built, not as each file is copied.
                    for (const QString &p : g.paths)
                        hooks.status(lastPathPart(p) + u' ' + uiText(UiText::IsBeingCopied));
                }
                if (!scratch.add(dat, g.folder + QStringLiteral(".zip"), [&](ZipWriter &folder) {
                        return addFileMembers(folder, g.paths, scratch.time());
                    }))
                    return false;
            }
            return true;
        });
        if (!added)
            return refuse(exportFailureText(target, scratch.failure()));
    }

    // The project's own archive is added after the media. The icon is added only when its path
    // names an existing file.
    QStringList own { projectFile.archivePath() };
    if (!m_project.gameIconPath.isEmpty() && QFileInfo(m_project.gameIconPath).isFile())
        own << m_project.gameIconPath;
    // The commit is given the import limits, so a package the import would refuse is not
    // completed.
    if (!addFileMembers(package, own, scratch.time()) || !package.commit(importable))
        return refuse(exportFailureText(target, package.failure()));
    scratch.remove();
    if (hooks.infoBox)
        hooks.infoBox(QString());
    if (hooks.status)
        hooks.status(uiText(UiText::ProjectExported));
    m_messages.message(uiText(UiText::ProjectWasExportedTo) + u' ' + QFileInfo(target).fileName()
                           + u' ' + uiText(UiText::Dot_178),
                       uiText(UiText::Information), Messages::Icon::Information);
    return true;
}

bool Packages::importProject(ProjectFile &projectFile, const QString &file)
{
    // The save question comes before the file dialog, so a cancel there leaves the open project
    // and the disk untouched.
    if (!projectFile.askToSaveChanges())
        return false;
    const QString package = file.isEmpty() ? m_messages.openFileName(
                                uiText(UiText::ImportAProject), m_session.openPath, projectFilter())
                                           : file;
    if (package.isEmpty())
        return false;
    const QString shown = QFileInfo(package).fileName();
    if (hooks.infoBox)
        hooks.infoBox(uiText(UiText::ImportingProject));
    if (hooks.status)
        hooks.status(shown + u' ' + uiText(UiText::IsBeingUnzipped));
    Busy busy(*this);

    // An empty name ends the import without a message here.
    const QString name = importName(package, kProjectExtension);
    if (name.isEmpty())
        return false;
    // Media archives can be larger than memory: they are taken out piece by
    // piece into a private scratch folder, and every archive inside is
    // checked before anything lands in the import folder.
    removeLeftScratchFolders();
    ScratchFolder scratch(m_workDir, "import");
    if (!scratch.problem().isEmpty()) {
        m_messages.error(scratch.problem());
        return false;
    }
    struct FolderArchive
    {
        MediaKind kind;
        QString folder;
        std::unique_ptr<ZipReader> zip;
    };
    std::vector<FolderArchive> archives;
    // A refusal waits for OK as the closing message does: the copies in the
    // scratch folder go first.
    const auto refuse = [&](const QString &text) {
        archives.clear();
        scratch.remove();
        m_messages.error(text);
        return false;
    };
    // Every archive of the package, the package too, takes its members
    // from one budget: what the import writes is bounded however many
    // archives carry it.
    MemberBudget members { projectImportFileLimit };
    ZipReader outer;
    if (const QString problem = members.open(outer, package, shown, shown); !problem.isEmpty())
        return refuse(problem);
    if (const auto problem = outer.checkMembers(kMaxPackageMember))
        return refuse(zipMemberProblemText(shown, *problem));
    // Members are taken in name order, so the project and icon chosen do not depend on the order
    // inside the ZIP. For example, with "b.ADV" and "a.adv" present, the match is case-insensitive
    // and "a.adv" is taken.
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
    if (projectMember < 0)
        return refuse(damagedText(shown, missingMemberText(QStringLiteral("*.adv"))));

    // Copies member `index` of `zip` into `path`; the file appears only
    // once it is complete.
    auto copyMember = [&](const ZipReader &zip, int index, const QString &path,
                          const QString &archive) {
        const QString failed =
            copyMemberInside(zip, index, m_workDir, path, archive, kMaxPackageMember);
        // refuse always returns false, so a failed copy cleans up the scratch folder, shows its
        // message and reports false in one step.
        return failed.isEmpty() || refuse(failed);
    };
    int scratchFiles = 0;
    for (const MediaArchive &a : kMediaArchives) {
        const int datIndex = outer.indexOf(QLatin1String(a.member));
        if (datIndex < 0)
            continue;
        // Scratch copies are named by a running number, so a member's name never becomes a path in
        // the scratch folder.
        const QString datPath = scratch.filePath(QString::number(++scratchFiles));
        if (!copyMember(outer, datIndex, datPath, shown))
            return false;
        ZipReader dat;
        if (const QString problem =
                members.open(dat, datPath, shown, innerName(shown, QLatin1String(a.member)));
            !problem.isEmpty()) {
            return refuse(problem);
        }
        if (const auto problem = dat.checkMembers(kMaxPackageMember)) {
            return refuse(
                zipMemberProblemText(innerName(shown, QLatin1String(a.member)), *problem));
        }
        for (int i = 0; i < dat.entries().size(); ++i) {
            const QString &zipName = dat.entries()[i].name;
            // A trailing ".zip" is dropped in any letter case. What remains names a folder under
            // the project folder, so anything but a plain member name is refused.
            QString folder = zipName;
            if (asciiEndsWithCI(folder, QStringLiteral(".zip")))
                folder.chop(4);
            if (!isPlainMemberName(folder)) {
                return refuse(
                    damagedText(shown, uiText(UiText::NamesNoFolder).arg(shownName(zipName))));
            }
            const QString zipPath = scratch.filePath(QString::number(++scratchFiles));
            if (!copyMember(dat, i, zipPath, innerName(shown, QLatin1String(a.member))))
                return false;
            auto files = std::make_unique<ZipReader>();
            if (const QString problem =
                    members.open(*files, zipPath, shown, innerName(shown, zipName));
                !problem.isEmpty()) {
                return refuse(problem);
            }
            if (const auto problem = files->checkMembers(kMaxPackageMember)) {
                return refuse(zipMemberProblemText(innerName(shown, zipName), *problem));
            }
            // Each reader is held by pointer, so growing the vector never moves a reader that is
            // already open. The readers stay open until their members are copied below.
            archives.push_back(FolderArchive { a.kind, folder, std::move(files) });
        }
        // Once its folder archives are copied out, the category archive's scratch copy is no
        // longer needed and is deleted to save disk space.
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
    // Every message from here on waits for OK; the copies of the archives
    // are not kept on disk meanwhile.
    archives.clear();
    scratch.remove();

    // The question was asked above; the open must not ask it again.
    m_session.skipMissingCheck = true;
    // With the flag set, Open keeps TGA and SWF entries and skips the missing-file search. Media
    // paths still point at their old places until the edit below rewrites them, so that search
    // would find every file missing.
    const bool opened = projectFile.open(folder + u'/' + projectName, false);
    // The flag is cleared whether or not the open succeeded, so later opens check media again.
    m_session.skipMissingCheck = false;
    if (!opened) {
        m_messages.error(uiText(UiText::ProjectInWasNotImported).arg(shown));
        return false;
    }
    // Busy stays set through the edit; the save below clears it when it finishes writing.
    m_session.projectBusy = true;
    m_doc.edit(ProjectChange::MediaChanged, [&](Project &project) {
        project.createPath = folder;
        MediaKind current = MediaKind::Images;
        bool first = true;
        for (const MediaFile &f : media) {
            // A status line is posted for the first file and then each time the kind changes, once
            // per category in the order the archives were unpacked.
            if (first || f.kind != current) {
                for (const MediaArchive &a : kMediaArchives) {
                    if (a.kind == f.kind && hooks.status)
                        hooks.status(uiText(a.unzipText));
                }
                current = f.kind;
                first = false;
            }
            MediaPool &pool = project.pool(f.kind);
            // A file is tied to the pool entry its name maps to. Files with no matching entry are
            // copied into place but stay unreferenced.
            if (MediaEntry *e = pool.get(pool.findFirst(mediaEntryName(f.name))))
                e->folder = folder + u'/' + f.folder + u'/' + f.name;
        }
        // The icon path is replaced only when the package carried an ".ico" member; otherwise the
        // old path remains.
        if (!iconName.isEmpty())
            project.gameIconPath = folder + u'/' + iconName;
    });
    if (hooks.changed)
        hooks.changed();
    // The save writes the rewritten paths into the archive in the import folder, which Open made
    // the project's folder.
    if (!projectFile.save()) {
        m_messages.error(
            uiText(UiText::ImportedProjectCouldNotBeSaved).arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    if (hooks.infoBox)
        hooks.infoBox(QString());
    if (hooks.status)
        hooks.status(uiText(UiText::ProjectImported));
    m_messages.message(uiText(UiText::ProjectWasImportedTo) + u' '
                           + QDir::toNativeSeparators(folder) + u' ' + uiText(UiText::Dot_169),
                       uiText(UiText::Information), Messages::Icon::Information);
    return true;
}

} // namespace bramblet
