#pragma once

#include "widgets/toolwindow.h"

#include "model/edit/missingfiles.h"

class QLabel;
class QListWidget;

namespace bramblet {

class ProjectDocument;

class Messages;
struct Project;

// The missing files window: lists the pool entries whose files are gone and
// relinks them from folders the author adds.
class MissingFilesForm : public ToolWindow
{
    Q_OBJECT

public:
    MissingFilesForm(ProjectDocument &document, Messages &messages, QWidget *parent = nullptr);

    // After an open or a merge: lists every missing pool entry and searches
    // the project folder and the folders below it. When entries remain, the
    // project is marked busy and the window opens over `blocked`. Answers
    // whether it opened.
    bool checkProject(const QList<QWidget *> &blocked);
    // Shows entries that are already known to be missing (the project
    // folder was searched) and opens over `blocked`; the project stays busy
    // until the window closes.
    void showMissing(const QList<MissingFile> &missing, const QList<QWidget *> &blocked);

    // The Add button: relinks from one chosen folder (not its subfolders);
    // a folder already added is not searched again.
    void addFolder();

    const QList<MissingFile> &missing() const { return m_missing; }

protected:
    bool acceptClose() override;

private:
    void refreshLists();

    ProjectDocument &m_document;
    const Project &m_project;
    Messages &m_messages;
    QList<MissingFile> m_missing;
    QListWidget *m_missingList;
    QListWidget *m_folders;
    QLabel *m_count;
};

} // namespace bramblet
