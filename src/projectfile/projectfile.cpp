#include "projectfile/projectfile.h"

#include "model/document/projectdocument.h"

#include "base/files.h"
#include "model/data/gamesettings.h"
#include "model/data/project.h"
#include "model/edit/media.h"
#include "model/edit/projectreset.h"
#include "model/format/treetext.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "platform/ziparchive.h"
#include "platform/zipwriter.h"
#include "projectfile/ziptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace bramblet {

namespace {

const char kExtension[] = ".adv";
// libdeflate's level 8 packs project parts as tightly as zip -9 does, in
// less time than its 9.
constexpr int kDeflateLevel = 8;

// The name a file gives a project: without its ".adv" (compared exactly),
// cleaned like the name field cleans what is typed, never empty.
QString projectNameOf(const QString &fileName)
{
    QString name = fileName;
    if (name.endsWith(QLatin1String(kExtension)))
        name.chop(4);
    return projectNameOnExit(stripNameChars(name));
}

QString cannotOpenText(const QString &shown, const QString &error)
{
    return ownText(QStringLiteral("The file \"%1\" cannot be opened as a project: %2"),
                   QStringLiteral("Die Datei \"%1\" kann nicht als Projekt geöffnet werden: %2"))
        .arg(shown, error);
}

} // namespace

// ---- The archive ------------------------------------------------------------

QString partFileName(const QString &projectName, int part)
{
    return projectName + QStringLiteral(".00%1").arg(part);
}

QString archiveFileName(const QString &projectName)
{
    return projectName + QLatin1String(kExtension);
}

ArchiveRead readProjectArchive(const QString &path)
{
    ArchiveRead result;
    const QFileInfo info(path);
    const QString shown = info.fileName();
    ZipReader zip;
    ZipError error;
    if (!zip.open(path, &error)) {
        result.error = cannotOpenText(shown, zipErrorText(error));
        return result;
    }
    if (const auto problem = zip.checkMembers()) {
        result.error = zipMemberProblemText(shown, *problem);
        return result;
    }

    // Parts go by their extension, so an archive renamed outside the editor
    // still opens; a member named after the archive wins.
    QString base = info.fileName();
    if (base.endsWith(QLatin1String(kExtension)))
        base.chop(4);
    QList<int> order(zip.entries().size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return zip.entries()[a].name < zip.entries()[b].name; });
    QList<int> partOf;
    QList<int> members;
    for (int part = 1; part <= 4; ++part) {
        const QString suffix = QStringLiteral(".00%1").arg(part);
        int index = zip.indexOf(base + suffix);
        if (index < 0) {
            for (int i : order) {
                if (zip.entries()[i].name.endsWith(suffix)) {
                    index = i;
                    break;
                }
            }
        }
        if (index < 0)
            continue;
        partOf << part;
        members << index;
    }
    auto data = zip.readMembers(members, &error);
    if (!data) {
        result.error = cannotOpenText(shown, zipErrorText(error));
        return result;
    }
    for (qsizetype i = 0; i < members.size(); ++i)
        result.parts[size_t(partOf[i] - 1)] = std::move((*data)[i]);
    return result;
}

QString backupFilePath(const QString &workDir, const QString &projectName, const QDateTime &when)
{
    const QDate date = when.date();
    // The time of day as a fraction of the day, cut after three decimals.
    const int thousandths = when.time().msecsSinceStartOfDay() / 86400;
    return workDir + QStringLiteral("/backups/") + datePart(1, date) + u' ' + datePart(2, date)
        + u'/' + datePart(3, date) + u'/' + projectName
        + QStringLiteral(" %1").arg(thousandths, 3, 10, QLatin1Char('0'))
        + QLatin1String(kExtension);
}

// ---- The commands -------------------------------------------------------------

ProjectFile::ProjectFile(ProjectDocument &document, Messages &messages, QString workDir)
    : m_document(document)
    , m_p(document.project())
    , m_s(document.session())
    , m_m(messages)
    , m_workDir(std::move(workDir))
{
}

QString ProjectFile::archivePath() const
{
    if (m_s.projectFolder.isEmpty())
        return {};
    return QDir(m_s.projectFolder).filePath(archiveFileName(m_p.gameSettings.projectName));
}

bool ProjectFile::askToSaveChanges()
{
    return bramblet::askToSaveChanges(m_document, m_m, [this] { return save(); });
}

void ProjectFile::trimMediaFolderNames()
{
    m_p.mediaTree.forEach([](TreeNode *n) {
        if (n->imageIndex == TreeImage::folder) {
            while (n->text.endsWith(u'.'))
                n->text.chop(1);
        }
        return true;
    });
}

void ProjectFile::fail(const QString &text)
{
    m_s.projectBusy = false;
    if (hooks.busy)
        hooks.busy(false);
    m_m.error(text);
}

bool ProjectFile::save()
{
    trimMediaFolderNames();
    if (m_s.projectFolder.isEmpty())
        return saveAs();
    m_s.projectBusy = true;
    if (hooks.busy)
        hooks.busy(true);
    const bool ok = writeArchive();
    m_s.projectBusy = false;
    if (hooks.busy)
        hooks.busy(false);
    if (!ok)
        return false;
    m_document.notify(ProjectChange::ProjectSaved);
    if (hooks.status)
        hooks.status(uiText(104));
    return true;
}

bool ProjectFile::writeArchive()
{
    const QString name = m_p.gameSettings.projectName;
    const ProjectParts parts = writeProjectParts(m_p);
    if (parts.badPart) {
        const QString text =
            ownText(QStringLiteral("The text \"%1\" holds the character \"%2\", which a project "
                                   "file cannot store (part .00%3, line %4). Such characters are "
                                   "saved as \"?\". Save anyway?"),
                    QStringLiteral("Der Text \"%1\" enthält das Zeichen \"%2\", das eine "
                                   "Projektdatei nicht speichern kann (Teil .00%3, Zeile %4). "
                                   "Solche Zeichen werden als \"?\" gespeichert. Trotzdem "
                                   "speichern?"))
                .arg(parts.badText, QString(parts.badChar))
                .arg(parts.badPart)
                .arg(parts.badLine);
        if (m_m.confirm(text) != Messages::Answer::Yes)
            return false;
    }

    QList<ZipMember> members;
    for (int i = 0; i < 4; ++i)
        members << ZipMember { partFileName(name, i + 1), parts.data[size_t(i)] };
    ArchiveWriteFailure failure;
    const QString path = archivePath();
    if (!writeZipArchive(path, members, ZipMethod::Deflated, kDeflateLevel, &failure)) {
        m_m.error(ownText(QStringLiteral("The project could not be saved: %1"),
                          QStringLiteral("Das Projekt konnte nicht gespeichert werden: %1"))
                      .arg(archiveWriteFailureText(failure)));
        return false;
    }
    QString error;
    // The game builds copy the parts from beside the archive.
    if (m_s.keepPartFiles) {
        for (const ZipMember &m : members) {
            if (!writeFileAtomically(QDir(m_s.projectFolder).filePath(m.name), m.data, &error)) {
                m_m.error(ownText(QStringLiteral("The project part files could not be written: %1"),
                                  QStringLiteral("Die Teildateien des Projekts konnten nicht "
                                                 "geschrieben werden: %1"))
                              .arg(error));
                return false;
            }
        }
    }
    if (m_p.gameSettings.backups)
        writeBackup(path);
    return true;
}

void ProjectFile::writeBackup(const QString &archive)
{
    const QString path =
        backupFilePath(m_workDir, m_p.gameSettings.projectName, QDateTime::currentDateTime());
    QString error;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        error = ownText(QStringLiteral("\"%1\" cannot be created."),
                        QStringLiteral("\"%1\" kann nicht angelegt werden."))
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QFile saved(archive);
    if (error.isEmpty() && !saved.open(QIODevice::ReadOnly))
        error = QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(archive), saved.errorString());
    if (error.isEmpty() && writeFileAtomically(path, saved.readAll(), &error))
        return;
    // The project itself is saved; only the extra copy is missing.
    m_m.error(ownText(QStringLiteral("The backup copy could not be written: %1"),
                      QStringLiteral("Die Sicherungskopie konnte nicht geschrieben werden: %1"))
                  .arg(error));
}

bool ProjectFile::saveAs()
{
    const QString chosen =
        m_m.saveFileName(QString(), m_s.projectFolder, fileFilter(), m_p.gameSettings.projectName);
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    const QString folder = info.absolutePath();
    const QString name = projectNameOf(info.fileName());
    const QString target = QDir(folder).filePath(archiveFileName(name));
    // The dialog asked about the file it showed; the name may have changed
    // since, and then the file about to be replaced was never asked for.
    if (QFileInfo(target).absoluteFilePath() != info.absoluteFilePath()
        && QFileInfo::exists(target)) {
        const QString text =
            ownText(QStringLiteral("\"%1\" %2 Replace it?"), QStringLiteral("\"%1\" %2 Ersetzen?"))
                .arg(QDir::toNativeSeparators(target), uiText(147));
        if (m_m.confirm(text) != Messages::Answer::Yes)
            return false;
    }
    m_p.gameSettings.projectName = name;
    m_s.projectFolder = folder;
    // The caption and the setup window show the new name before the save.
    m_document.notify(ProjectChange::of(ProjectChange::ProjectRenamed, name));
    return save();
}

bool ProjectFile::open(const QString &fileName, bool askToSave)
{
    if (askToSave && !askToSaveChanges())
        return false;
    QString file = fileName;
    m_s.openWithoutDialog = false;
    if (file.isEmpty()) {
        file = m_m.openFileName(QString(), m_s.openPath, fileFilter());
        if (file.isEmpty())
            return false;
    }
    const QFileInfo info(file);

    if (hooks.busy)
        hooks.busy(true);
    // The container is checked before anything changes: a file that is no
    // project archive at all leaves the open project as it was.
    ArchiveRead archive = readProjectArchive(info.absoluteFilePath());
    if (!archive.error.isEmpty()) {
        if (hooks.busy)
            hooks.busy(false);
        m_m.error(archive.error);
        return false;
    }

    // So are the parts: a newer format or any damage refuses the file
    // before the open project is reset. The check reads them into a scratch
    // project, so the real read below meets parts already known to be sound.
    auto refuseUntouched = [&](const QString &text) {
        if (hooks.busy)
            hooks.busy(false);
        m_m.error(text);
        return false;
    };
    if (archive.parts[0] && partVersionIndex(*archive.parts[0]) == 0)
        return refuseUntouched(QStringLiteral(
            "This file was saved with a newer version of Bramblet and cannot be opened."));
    {
        Project trial;
        trial.gameSettings = m_p.gameSettings;
        resetMediaTree(trial);
        resetProjectTree(trial);
        try {
            readProjectParts(trial, archive.parts);
        } catch (const ProjectFileError &e) {
            return refuseUntouched(e.text());
        }
    }

    m_s.projectBusy = true;
    m_s.openPath = info.absolutePath();
    m_s.gameBuiltBefore = false;
    resetProject(m_document, resetHooks);
    m_s.projectFolder = info.absolutePath();
    m_p.gameSettings.projectName = projectNameOf(info.fileName());
    try {
        readProjectParts(m_p, archive.parts);
    } catch (const ProjectFileError &e) {
        // Cannot happen after the check; should it, whatever was read is
        // dropped: a later Save must never write half a project over the file.
        resetProject(m_document, resetHooks);
        fail(e.text());
        return false;
    }

    collectAllVariables(m_p);
    m_s.imagesChanged = m_s.soundsChanged = m_s.musicChanged = m_s.videosChanged = true;
    // The aspect's handler also applies the level again and, for 16:9, pulls
    // every room's camera start back into the room.
    applyAspect(m_document, m_p.gameSettings.aspect169);
    m_document.notify(ProjectChange::ProjectOpened);
    if (hooks.opened)
        hooks.opened();
    if (hooks.status)
        hooks.status(uiText(103));
    if (hooks.busy)
        hooks.busy(false);

    if (!m_s.skipMissingCheck) {
        removeUnsupportedMedia();
        checkMissingFiles();
    }
    return true;
}

void ProjectFile::removeUnsupportedMedia()
{
    bool removed = false;
    auto sweep = [&](MediaKind kind, const char *ending, int imageIndex) {
        QStringList names;
        m_p.pool(kind).forEachUsed([&](int, const MediaEntry &e) {
            if (asciiEndsWithCI(e.folder, QLatin1String(ending)))
                names << e.name;
        });
        for (const QString &name : names) {
            removeMedia(m_document, kind, name);
            if (TreeNode *node = findTreeNode(&m_p.mediaTree, name, imageIndex))
                m_p.mediaTree.remove(node);
            removed = true;
        }
    };
    sweep(MediaKind::Images, "tga", TreeImage::image);
    sweep(MediaKind::Videos, "swf", TreeImage::video);
    if (removed)
        m_m.message(uiText(596), uiText(595), Messages::Icon::Error);
}

void ProjectFile::checkMissingFiles()
{
    QList<MissingFile> missing = listMissingFiles(m_p);
    m_s.projectBusy = false;
    if (!missing.isEmpty())
        searchMissingFiles(m_document, missing, m_s.projectFolder);
    if (missing.isEmpty() || !hooks.missingFiles)
        return;
    m_s.projectBusy = true;
    hooks.missingFiles(missing);
}

} // namespace bramblet
