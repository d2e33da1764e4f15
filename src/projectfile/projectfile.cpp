#include "projectfile/projectfile.h"

#include "model/document/projectdocument.h"

#include "base/files.h"
#include "model/data/gamesettings.h"
#include "model/data/project.h"
#include "model/edit/media.h"
#include "model/edit/mediatree.h"
#include "model/edit/projectreset.h"
#include "model/edit/settingsedits.h"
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
#include <array>
#include <future>
#include <numeric>
#include <utility>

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
    return uiText(UiText::FileCannotBeOpenedAsA).arg(shown, error);
}

QString holdsNoProjectText(const QString &shown, const QString &why)
{
    return uiText(UiText::FileHoldsNoProject).arg(shown, why);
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

namespace {

constexpr qint64 kProjectArchiveMemberLimit = kMediaEntries;

// A project archive with its four parts found.
class ProjectArchive
{
public:
    // Opens the archive and finds its parts. Part n is the member named
    // after the archive with the extension ".00n", else the first member (in
    // name order) whose name ends in ".00n".
    bool open(const QString &path, QString *error)
    {
        const QFileInfo info(path);
        m_shown = info.fileName();
        ZipError zipError;
        // A project file comes from outside (another author's, a merge's,
        // a package's): libzip reads no more of its directory than the
        // editor ever reads from one archive, as many files as an image
        // pool holds, while the editor writes four.
        if (!m_zip.open(path, &zipError, kProjectArchiveMemberLimit)) {
            // Also what a ZIP archive cut short gives: its directory at the
            // end is gone.
            const bool foreign = zipError.kind == ZipError::Kind::Library
                && zipError.reason == ZipError::Reason::NotAnArchive;
            const QString why = zipError.kind == ZipError::Kind::TooManyMembers
                ? uiText(UiText::ItHoldsFilesAProjectFile).arg(zipError.detail).arg(zipError.limit)
                : zipErrorText(zipError);
            *error = foreign ? holdsNoProjectText(m_shown, why) : cannotOpenText(m_shown, why);
            return false;
        }
        // Parts go by their extension, so an archive renamed outside the
        // editor still opens; a member named after the archive wins.
        QString base = info.fileName();
        if (base.endsWith(QLatin1String(kExtension)))
            base.chop(4);
        const QList<ZipEntry> &entries = m_zip.entries();
        QList<int> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return entries[a].name < entries[b].name; });
        for (int part = 1; part <= 4; ++part) {
            const QString suffix = QStringLiteral(".00%1").arg(part);
            int index = m_zip.indexOf(base + suffix);
            if (index < 0) {
                for (int i : order) {
                    if (entries[i].name.endsWith(suffix)) {
                        index = i;
                        break;
                    }
                }
            }
            m_members[size_t(part - 1)] = index;
        }
        // A package or any other ZIP archive renamed is no damaged project:
        // a project misses a part, such a file has none of them.
        if (std::all_of(m_members.begin(), m_members.end(), [](int i) { return i < 0; })) {
            *error = holdsNoProjectText(m_shown, uiText(UiText::NoneOfItsMembersIsA));
            return false;
        }
        if (const auto problem = m_zip.checkMembers()) {
            *error = zipMemberProblemText(m_shown, *problem);
            return false;
        }
        return true;
    }

    std::array<bool, 4> present() const
    {
        return { m_members[0] >= 0, m_members[1] >= 0, m_members[2] >= 0, m_members[3] >= 0 };
    }

    // Every part there is, each checked against its size and checksum.
    bool readAll(StoredParts *parts, QString *error) const
    {
        QList<int> partOf;
        QList<int> members;
        for (int part = 1; part <= 4; ++part) {
            if (m_members[size_t(part - 1)] >= 0) {
                partOf << part;
                members << m_members[size_t(part - 1)];
            }
        }
        ZipError zipError;
        auto data = m_zip.readMembers(members, &zipError);
        if (!data) {
            *error = cannotOpenText(m_shown, zipErrorText(zipError));
            return false;
        }
        for (qsizetype i = 0; i < members.size(); ++i)
            (*parts)[size_t(partOf[i] - 1)] = std::move((*data)[i]);
        return true;
    }

private:
    ZipReader m_zip;
    QString m_shown;
    std::array<int, 4> m_members { -1, -1, -1, -1 };
};

} // namespace

ArchiveRead readProjectArchive(const QString &path)
{
    ArchiveRead result;
    ProjectArchive archive;
    if (archive.open(path, &result.error))
        archive.readAll(&result.parts, &result.error);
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
    , m_project(document.wholeProject(WholeProjectKey()))
    , m_session(document.session())
    , m_messages(messages)
    , m_workDir(std::move(workDir))
{
}

QString ProjectFile::archivePath() const
{
    if (m_session.projectFolder.isEmpty())
        return {};
    return QDir(m_session.projectFolder)
        .filePath(archiveFileName(m_project.gameSettings.projectName));
}

void ProjectFile::takeOpenEdits()
{
    if (hooks.takeOpenEdits)
        hooks.takeOpenEdits();
}

bool ProjectFile::askToSaveChanges()
{
    takeOpenEdits();
    return bramblet::askToSaveChanges(m_document, m_messages, [this] { return save(); });
}

bool ProjectFile::newProject()
{
    takeOpenEdits();
    return projectNew(
        m_document, m_messages, [this] { return save(); }, resetHooks);
}

void ProjectFile::fail(const QString &text)
{
    m_session.projectBusy = false;
    if (hooks.busy)
        hooks.busy(false);
    m_messages.error(text);
}

bool ProjectFile::save()
{
    // The trimmed names are an edit of their own, so the media tree shows
    // them before the project is written.
    if (trimMediaFolderNames(m_document) && hooks.changed)
        hooks.changed();
    if (m_session.projectFolder.isEmpty())
        return saveAs();
    m_session.projectBusy = true;
    if (hooks.busy)
        hooks.busy(true);
    const bool ok = writeArchive();
    m_session.projectBusy = false;
    if (hooks.busy)
        hooks.busy(false);
    if (!ok)
        return false;
    m_document.notify(ProjectChange::ProjectSaved);
    if (hooks.status)
        hooks.status(uiText(UiText::ProjectSaved));
    return true;
}

bool ProjectFile::writeArchive()
{
    const QString name = m_project.gameSettings.projectName;
    const QString path = archivePath();
    // Each part is compressed as soon as it is written and only its
    // compressed form is kept: a large project's parts are a hundred
    // megabytes of text beside a few of compressed data.
    const QDateTime now = QDateTime::currentDateTime();
    ProjectParts parts;
    std::array<std::optional<PreparedZipMember>, 4> prepared;
    // A small part compresses on a thread while the next one is written; a
    // large one is compressed before the next is written, so two large
    // texts are never held at once.
    constexpr qsizetype kOverlapBelow = qsizetype(16) << 20;
    std::future<void> compressing;
    for (int part = 1; part <= 4; ++part) {
        writeProjectPart(m_project, part, parts);
        if (compressing.valid())
            compressing.get();
        auto compress = [&, part] {
            QByteArray &data = parts.data[size_t(part - 1)];
            prepared[size_t(part - 1)] = prepareZipMember(partFileName(name, part), data,
                                                          ZipMethod::Deflated, kDeflateLevel, now);
            // The game builds copy the parts from beside the archive.
            if (!m_session.keepPartFiles)
                data = QByteArray();
        };
        if (parts.data[size_t(part - 1)].size() < kOverlapBelow)
            compressing = std::async(std::launch::async, compress);
        else
            compress();
    }
    if (compressing.valid())
        compressing.get();
    for (int part = 1; part <= 4; ++part) {
        if (!prepared[size_t(part - 1)]) {
            const ArchiveWriteFailure failure {
                ArchiveWriteError::CompressionFailed, path, partFileName(name, part), {}
            };
            m_messages.error(
                uiText(UiText::ProjectCouldNotBeSaved).arg(archiveWriteFailureText(failure)));
            return false;
        }
    }
    if (parts.badPart) {
        const QString text = uiText(UiText::TextHoldsTheCharacterWhichAProject)
                                 .arg(parts.badText, QString(parts.badChar))
                                 .arg(parts.badPart)
                                 .arg(parts.badLine);
        if (m_messages.confirm(text) != Messages::Answer::Yes)
            return false;
    }

    ZipWriter writer(path);
    writer.setCompressionLevel(kDeflateLevel);
    bool ok = writer.open();
    for (const auto &member : prepared)
        ok = ok && writer.addPrepared(*member);
    ok = ok && writer.commit();
    if (!ok) {
        m_messages.error(
            uiText(UiText::ProjectCouldNotBeSaved).arg(archiveWriteFailureText(writer.failure())));
        return false;
    }
    QString error;
    if (m_session.keepPartFiles) {
        for (int part = 1; part <= 4; ++part) {
            const QString file = QDir(m_session.projectFolder).filePath(partFileName(name, part));
            if (!writeFileAtomically(file, parts.data[size_t(part - 1)], &error)) {
                m_messages.error(uiText(UiText::ProjectPartFilesCouldNotBe).arg(error));
                return false;
            }
        }
    }
    if (m_project.gameSettings.backups)
        writeBackup(path);
    return true;
}

void ProjectFile::writeBackup(const QString &archive)
{
    const QString path =
        backupFilePath(m_workDir, m_project.gameSettings.projectName, QDateTime::currentDateTime());
    QString error;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        error = uiText(UiText::CannotBeCreated)
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    QFile saved(archive);
    if (error.isEmpty() && !saved.open(QIODevice::ReadOnly))
        error = QStringLiteral("\"%1\": %2")
                    .arg(QDir::toNativeSeparators(archive), saved.errorString());
    if (error.isEmpty() && writeFileAtomically(path, saved.readAll(), &error))
        return;
    // The project itself is saved; only the extra copy is missing.
    m_messages.error(uiText(UiText::BackupCopyCouldNotBeWritten).arg(error));
}

bool ProjectFile::saveAs()
{
    const QString chosen =
        m_messages.saveFileName(uiText(UiText::SaveProject_95), m_session.projectFolder,
                                fileFilter(), m_project.gameSettings.projectName);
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
            uiText(UiText::ReplaceIt)
                .arg(QDir::toNativeSeparators(target), uiText(UiText::AlreadyExists));
        if (m_messages.confirm(text) != Messages::Answer::Yes)
            return false;
    }
    m_session.projectFolder = folder;
    // The caption and the setup window show the new name before the save.
    m_document.edit(ProjectChange::of(ProjectChange::ProjectRenamed, name),
                    [&name](Project &project) { project.gameSettings.projectName = name; });
    return save();
}

bool ProjectFile::open(const QString &fileName, bool askToSave)
{
    if (askToSave && !askToSaveChanges())
        return false;
    QString file = fileName;
    m_session.openWithoutDialog = false;
    if (file.isEmpty()) {
        file = m_messages.openFileName(uiText(UiText::OpenProject_94), m_session.openPath,
                                       fileFilter());
        if (file.isEmpty())
            return false;
    }
    const QFileInfo info(file);

    if (hooks.busy)
        hooks.busy(true);
    // The container is checked before anything changes: a file that is no
    // project archive at all leaves the open project as it was.
    ProjectArchive archive;
    StoredParts parts;
    QString error;
    if (!archive.open(info.absoluteFilePath(), &error) || !archive.readAll(&parts, &error)) {
        if (hooks.busy)
            hooks.busy(false);
        m_messages.error(error);
        return false;
    }

    // So are the parts: a newer format or any damage refuses the file
    // before the open project is reset. They are read into what the reset
    // will leave, which then takes the open project's place.
    auto refuseUntouched = [&](const QString &text) {
        if (hooks.busy)
            hooks.busy(false);
        m_messages.error(text);
        return false;
    };
    if (parts[0] && partVersionIndex(*parts[0]) == 0)
        return refuseUntouched(QStringLiteral(
            "This file was saved with a newer version of Bramblet and cannot be opened."));
    Project opened = resetCopyOf(m_project);
    opened.gameSettings.projectName = projectNameOf(info.fileName());
    try {
        // Each part's text is let go of once it is read.
        readProjectParts(opened, archive.present(), [&](int part) {
            return std::exchange(*parts[size_t(part - 1)], QByteArray());
        });
    } catch (const ProjectFileError &e) {
        return refuseUntouched(e.text());
    }

    // TGA pictures and Flash videos go before anyone is told of the opened
    // project, so what a listener sees at the notice is what stays.
    const bool droppedUnsupported =
        !m_session.skipMissingCheck && removeUnsupportedMedia(opened, m_session);

    m_session.projectBusy = true;
    m_session.openPath = info.absolutePath();
    m_session.gameBuiltBefore = false;
    // The variables are collected while the open project is emptied; the
    // two touch different projects.
    auto collecting = std::async(std::launch::async, [&opened] { collectAllVariables(opened); });
    resetProject(m_document, resetHooks);
    collecting.get();
    m_project = std::move(opened);
    m_session.projectFolder = info.absolutePath();

    m_session.imagesChanged = m_session.soundsChanged = m_session.musicChanged =
        m_session.videosChanged = true;
    // The aspect's handler also applies the level again and, for 16:9, pulls
    // every room's camera start back into the room.
    applyAspect(m_document, m_project.gameSettings.aspect169);
    m_document.notify(ProjectChange::ProjectOpened);
    if (hooks.opened)
        hooks.opened();
    if (hooks.status)
        hooks.status(uiText(UiText::ProjectOpened));
    if (hooks.busy)
        hooks.busy(false);

    if (!m_session.skipMissingCheck) {
        if (droppedUnsupported)
            m_messages.message(uiText(UiText::TgaAndSwfFilesAreNo), uiText(UiText::Important),
                               Messages::Icon::Error);
        checkMissingFiles();
    }
    return true;
}

bool ProjectFile::removeUnsupportedMedia(Project &project, SessionState &session)
{
    bool removed = false;
    auto sweep = [&](MediaKind kind, const char *ending, int imageIndex) {
        QStringList names;
        project.pool(kind).forEachUsed([&](int, const MediaEntry &e) {
            if (asciiEndsWithCI(e.folder, QLatin1String(ending)))
                names << e.name;
        });
        for (const QString &name : names) {
            removeMedia(project, session, kind, name);
            if (TreeNode *node = findTreeNode(&project.mediaTree, name, imageIndex))
                project.mediaTree.remove(node);
            removed = true;
        }
    };
    sweep(MediaKind::Images, "tga", TreeImage::image);
    sweep(MediaKind::Videos, "swf", TreeImage::video);
    return removed;
}

void ProjectFile::checkMissingFiles()
{
    QList<MissingFile> missing = listMissingFiles(m_project);
    m_session.projectBusy = false;
    if (!missing.isEmpty()) {
        if (hooks.busy)
            hooks.busy(true);
        searchMissingFiles(m_document, missing, m_session.projectFolder, hooks.status);
        // The search showed where it was looking; the open's end stays.
        if (hooks.status)
            hooks.status(uiText(UiText::ProjectOpened));
        if (hooks.busy)
            hooks.busy(false);
    }
    if (missing.isEmpty() || !hooks.missingFiles)
        return;
    m_session.projectBusy = true;
    hooks.missingFiles(missing);
}

} // namespace bramblet
