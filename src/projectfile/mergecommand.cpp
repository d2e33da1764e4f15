/*
 * Merges another project file into the open project. A one-time notice is shown, then the file is
 * asked for and checked: it needs its first three parts, a version that is neither newer nor
 * older, and the same resolution. It is then read whole into a separate Project, merged by name,
 * summed up in a message, and followed by a search for files that are still missing. Only the
 * FeedbackHooks that are set are called. session.projectBusy is raised for the run, cleared on
 * refusal or after the merge, and raised again while the missing files window is open.
 */
#include "mergecommand.h"

#include "projectfile.h"

#include "base/files.h"
#include "base/settingsfile.h"
#include "model/data/gamesettings.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/projectmerge.h"
#include "model/format/projectparts.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QFileInfo>
#include <memory>

namespace bramblet {

namespace {

// The config.ini key under the work folder; once it holds kNoticeDone, the notice is never shown
// again.
const char kNoticeKey[] = "Merge Warning";
const char kNoticeDone[] = "done";

// The three characters of the resolution line a project file holds behind
// "Resolution X : ".
QString resolutionMark(QStringView line4)
{
    // "Resolution X : " is 15 characters long, so mid(15, 3) takes the three that follow; a
    // shorter line gives fewer characters or none.
    return line4.mid(15, 3).toString();
}

} // namespace

QString ProjectMergeCommand::newerText()
{
    return QStringLiteral(
        "This file was saved with a newer version of Bramblet and cannot be merged.");
}

QString ProjectMergeCommand::olderText()
{
    return QStringLiteral(
        "This file was saved with an older version of Bramblet and cannot be merged.");
}

ProjectMergeCommand::ProjectMergeCommand(ProjectDocument &document, Messages &messages,
                                         QString workDir)
    : m_doc(document)
    , m_project(document.project())
    , m_session(document.session())
    , m_messages(messages)
    , m_workDir(std::move(workDir))
{
}

void ProjectMergeCommand::showNotice()
{
    const QString ini = QStringLiteral("config.ini");
    if (readIniValue(ini, m_workDir, QLatin1String(kNoticeKey)) == QLatin1String(kNoticeDone))
        return;
    // The value is written before the message shows, so every later run returns at the check
    // above.
    writeIniValue(ini, m_workDir, QLatin1String(kNoticeKey), QLatin1String(kNoticeDone));
    const QString text = uiLanguage() == u"DE"
        ? QStringLiteral("Vor der Nutzung dieser Funktion bitte unbedingt den Abschnitt "
                         "\"Projekte zusammenführen\" in der Anleitung nachlesen, welcher "
                         "erklärt was zusammen geführt wird und was nicht.")
        : QStringLiteral("Before using this function please read the section \"Merging "
                         "projects\" in the manual to understand what is merged and what is "
                         "not.");
    m_messages.message(text, uiText(UiText::Information), Messages::Icon::Warning);
}

bool ProjectMergeCommand::run(const QString &file)
{
    // The merge adds by name and rebuilds the trees: a name still being
    // typed is taken first, as its notice or dialog would take it.
    if (hooks.takeOpenEdits)
        hooks.takeOpenEdits();
    showNotice();
    // With no file given, the file dialog opens at session.openPath; cancelling it gives an empty
    // path, and the command ends before anything is marked busy.
    const QString path = file.isEmpty() ? m_messages.openFileName(
                             uiText(UiText::Merge), m_session.openPath, ProjectFile::fileFilter())
                                        : file;
    if (path.isEmpty())
        return false;

    // On every return after this point, its destructor hides the info box and switches busy off.
    // It does not clear projectBusy, which is left to refuse or to the end of the merge.
    struct Busy
    {
        ProjectMergeCommand &c;
        explicit Busy(ProjectMergeCommand &owner)
            : c(owner)
        {
            c.m_session.projectBusy = true;
            if (c.hooks.busy)
                c.hooks.busy(true);
        }
        ~Busy()
        {
            if (c.hooks.infoBox)
                c.hooks.infoBox(QString());
            if (c.hooks.busy)
                c.hooks.busy(false);
        }
    } busy(*this);
    // Each refusal after a successful read clears projectBusy itself, shows the error, and yields
    // false for run().
    auto refuse = [&](const QString &text) {
        m_session.projectBusy = false;
        m_messages.error(text);
        return false;
    };

    m_session.gameBuiltBefore = false;
    const ArchiveRead archive = readProjectArchive(QFileInfo(path).absoluteFilePath());
    if (!archive.error.isEmpty())
        return refuse(archive.error);
    // The error names the first missing part. For example, parts 1 and 2 present but part 3
    // missing gives 3.
    if (!archive.parts[0] || !archive.parts[1] || !archive.parts[2])
        return refuse(ProjectFileError { archive.parts[0] ? (archive.parts[1] ? 3 : 2) : 1, 0,
                                         uiText(UiText::PartIsMissing) }
                          .text());
    const double version = partVersionIndex(*archive.parts[0]);
    // An index of 0 is refused as newer, and anything below kCurrentVersionIndex as older.
    if (version == 0)
        return refuse(newerText());
    if (version < kCurrentVersionIndex)
        return refuse(olderText());
    {
        PartReader r(*archive.parts[0], 1);
        QString line4;
        // Keeps the last line read, which is the fourth when part 0 has that many.
        for (int i = 0; i < 4 && !r.atEnd(); ++i)
            line4 = r.next();
        // Both sides compare only three characters; the open project's value is cut to match.
        if (resolutionMark(line4) != resolutionFileValue(m_project).left(3))
            return refuse(uiText(UiText::OnlyProjectsWithTheSameResolution));
    }

    if (hooks.infoBox)
        hooks.infoBox(uiText(UiText::MergingProjects));
    // The whole file is read before anything is added, so a damaged part
    // leaves the open project as it was.
    // A bare record set, not a document: resetting a document would free
    // the hand-over strings of the open project's editors.
    auto other = std::make_unique<Project>();
    try {
        readProjectParts(*other, archive.parts);
    } catch (const ProjectFileError &e) {
        return refuse(e.text());
    }
    // The merge reports its steps through the status hook, which may be empty.
    const MergeResult result = mergeProjects(m_doc, *other, hooks.status);
    if (hooks.changed)
        hooks.changed();
    if (hooks.infoBox)
        hooks.infoBox(QString());
    m_messages.message(mergeSummary(result), uiText(UiText::Information),
                       Messages::Icon::Information);

    // Listed after the merge, so it also covers the merged-in entries.
    QList<MissingFile> missing = listMissingFiles(m_project);
    m_session.projectBusy = false;
    if (!missing.isEmpty() && !m_session.projectFolder.isEmpty()) {
        searchMissingFiles(m_doc, missing, m_session.projectFolder, hooks.status);
        // The search showed where it was looking; the merge's end stays.
        if (hooks.status)
            hooks.status(QLatin1String(kMergeDone));
    }
    if (!missing.isEmpty() && hooks.missingFiles) {
        // Raised again because the missing files window clears projectBusy when it closes; without
        // the hook, the flag stays cleared.
        m_session.projectBusy = true;
        hooks.missingFiles(missing);
    }
    return true;
}

} // namespace bramblet
