#pragma once

#include "model/edit/missingfiles.h"
#include "model/edit/projectreset.h"
#include "model/format/projectparts.h"
#include "projectfile/feedbackhooks.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace bramblet {

class ProjectDocument;
struct SessionState;

class Messages;
struct Project;

// ---- The archive ------------------------------------------------------------

// A project archive read into memory: its four parts (part 4 may be
// missing), or why it could not be read. Nothing is written to disk.
struct ArchiveRead
{
    StoredParts parts;
    QString error; // empty on success
};

// Reads the project archive at `path`. Part n is the member named after the
// archive with the extension ".00n", else the first member (in name order)
// whose name ends in ".00n". A file that is no ZIP archive, or one that
// holds none of the four parts, holds no project; an archive holding any
// member that is not a plain file, or is absurdly large, is refused as a
// whole.
ArchiveRead readProjectArchive(const QString &path);

// The archive's member names and file name for a project name.
QString partFileName(const QString &projectName, int part);
QString archiveFileName(const QString &projectName);

// The backup copy of a save: "backups/<year> <Mon>/<DD>/<name> NNN.adv" in
// the work folder, NNN the first three decimals of the time of day as a
// fraction of the day.
QString backupFilePath(const QString &workDir, const QString &projectName, const QDateTime &when);

// ---- The commands -------------------------------------------------------------

// Save, Save As, Open and New of the project file, and the save question
// that New, Open, the project import and closing ask first.
class ProjectFile
{
public:
    // `workDir` holds the backups.
    ProjectFile(ProjectDocument &document, Messages &messages, QString workDir);

    ProjectDocument &document() { return m_document; }

    // What the windows show while it works.
    FeedbackHooks hooks;
    // Who is told when Open resets the project.
    ResetHooks resetHooks;

    // Writes the project into its archive; runs Save As when the project has
    // no folder yet. True only when the archive was written completely.
    bool save();
    // Asks for a file name, takes the project name and folder from it and
    // saves. False when cancelled or when the save failed.
    bool saveAs();
    // Opens a project: asks to save changes first (unless the caller asked
    // already), then takes `fileName` (or, when it is empty, the file the
    // open dialog gives). True when a project was read.
    bool open(const QString &fileName = {}, bool askToSave = true);
    // New: asks to save changes first, then resets the project. True when
    // the project was reset.
    bool newProject();

    // "Save changes for <name> ?" while the project is modified, once the
    // edits still open in the windows are taken. True when the command that
    // asks may go on: No, or Yes and the save completed.
    bool askToSaveChanges();

    // Where the project's archive is (empty while it has no folder).
    QString archivePath() const;

    static QString fileFilter() { return QStringLiteral("Bramblet Adventure (*.adv)|*.adv"); }

private:
    void takeOpenEdits();
    bool writeArchive();
    void writeBackup(const QString &archive);
    // Takes TGA pictures and Flash videos out of a project being opened,
    // with every reference to them; true when there was one.
    static bool removeUnsupportedMedia(Project &project, SessionState &session);
    void checkMissingFiles();
    void fail(const QString &text);

    ProjectDocument &m_document;
    Project &m_project;
    SessionState &m_session;
    Messages &m_messages;
    QString m_workDir;
};

} // namespace bramblet
