#pragma once

#include "projectfile/feedbackhooks.h"

#include <QString>
#include <functional>

namespace bramblet {

class Messages;
class ProjectDocument;
struct Project;
struct SessionState;

// Merges another project file into the open project: asks for the file
// (after a one-time notice), refuses files of another version or another
// resolution, adds what is new by name and shows what was added.
class ProjectMergeCommand
{
public:
    // `workDir` holds the settings file with the notice's mark.
    ProjectMergeCommand(ProjectDocument &document, Messages &messages, QString workDir);

    // What the windows show while it works.
    FeedbackHooks hooks;

    // Asks for the file through the open dialog when `file` is empty. True
    // when something was merged (possibly nothing new).
    bool run(const QString &file = {});

    static QString newerText();
    static QString olderText();

private:
    void showNotice();

    ProjectDocument &m_doc;
    const Project &m_project;
    SessionState &m_session;
    Messages &m_messages;
    QString m_workDir;
};

} // namespace bramblet
