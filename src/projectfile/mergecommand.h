#pragma once

#include "model/edit/missingfiles.h"

#include <QString>
#include <functional>

namespace bramblet {

class Messages;
class ProjectDocument;
struct Project;
struct SessionState;

struct MergeHooks
{
    // Hourglass cursor on (true) and off.
    std::function<void(bool)> busy;
    // Third panel of the status bar.
    std::function<void(const QString &)> status;
    // The info box with a text; an empty text hides it.
    std::function<void(const QString &)> infoBox;
    // Elements, media entries, bools or tree nodes were added.
    std::function<void()> changed;
    // Files are still missing after the search of the project folder: show
    // the missing files window, which clears projectBusy when it closes.
    std::function<void(const QList<MissingFile> &)> missingFiles;
};

// Merges another project file into the open project: asks for the file
// (after a one-time notice), refuses files of another version or another
// resolution, adds what is new by name and shows what was added.
class ProjectMergeCommand
{
public:
    // `workDir` holds the settings file with the notice's mark.
    ProjectMergeCommand(ProjectDocument &document, Messages &messages, QString workDir);

    MergeHooks hooks;

    // Asks for the file through the open dialog when `file` is empty. True
    // when something was merged (possibly nothing new).
    bool run(const QString &file = {});

    static QString newerText();
    static QString olderText();

private:
    void showNotice();

    ProjectDocument &m_doc;
    Project &m_project;
    SessionState &m_session;
    Messages &m_messages;
    QString m_workDir;
};

} // namespace bramblet
