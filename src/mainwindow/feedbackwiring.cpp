#include "buildrunner/gamebuildrunner.h"
#include "editors/core/renderhost.h"
#include "editors/renderloop.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mediatreecontroller.h"
#include "mainwindow/missingfilesform.h"
#include "model/document/projectdocument.h"
#include "projectfile/feedbackhooks.h"
#include "projectfile/mergecommand.h"
#include "projectfile/packages.h"
#include "projectfile/projectfile.h"
#include "widgets/mirrortree.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

namespace bramblet {

// The one place that says what the commands' feedback looks like: every
// command writes the status bar's message panel, shows the same info box
// and the same missing files window.
FeedbackHooks MainWindow::commandFeedback(bool locksWindow)
{
    FeedbackHooks f;
    // The commands are busy without the event loop (the search for missing
    // media can take a while): the panel is drawn at once.
    f.status = [this](const QString &text) {
        m_status[2]->setText(text);
        m_status[2]->repaint();
    };
    // The exchange commands block the window while they work; the boxes
    // they show are the window's children, so only its parts are disabled.
    f.busy = [this, locksWindow](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        // The room view draws nothing while a command is busy, and a frame
        // may have come while it was (under a message box): once the
        // command ends the room is drawn again, not when the mouse next
        // passes over it.
        m_renderLoop->host().invalidateAll();
        if (!locksWindow)
            return;
        for (QWidget *w : { static_cast<QWidget *>(menuBar()), static_cast<QWidget *>(m_toolBar),
                            centralWidget() }) {
            if (w)
                w->setEnabled(!on);
        }
    };
    f.infoBox = [this](const QString &text) {
        if (text.isEmpty())
            hideInfoBox();
        else
            showInfoBox(text);
    };
    f.missingFiles = [this](const QList<MissingFile> &missing) {
        if (!m_missingFilesForm)
            m_missingFilesForm = new MissingFilesForm(m_document, m_messages);
        m_missingFilesForm->showMissing(missing, { this });
    };
    f.takeOpenEdits = [this] {
        m_projectTreeView->takeRename();
        m_mediaTreeView->takeRename();
    };
    return f;
}

void MainWindow::createCommands()
{
    const QString work = m_setup.folders.workDir;
    m_projectFile = std::make_unique<ProjectFile>(m_document, m_messages, work);
    m_projectFile->hooks = commandFeedback(false);
    m_projectFile->hooks.opened = [this] {
        syncRenderSettings();
        showProject();
    };
    // Save trims the dots off media folder names: the media tree shows the
    // names the project now holds, keeping its selection and scroll.
    m_projectFile->hooks.changed = [this] {
        m_mediaTree->refresh(nullptr, false);
    };

    // The build disables the whole window itself while its worker runs.
    m_gameBuild = new GameBuildRunner(
        this, m_document, m_messages, [this] { return m_projectFile->save(); },
        commandFeedback(false), work, m_setup.folders.programDir, m_setup.folders.dataDir,
        m_setup.folders.tempDir);

    m_packages = std::make_unique<Packages>(m_document, m_messages, work);
    m_packages->hooks = commandFeedback(true);
    m_packages->removeLeftScratchFolders();
    // The element imports show their element in the trees but, unlike a
    // merge, leave the status bar's counts to the next full refresh.
    m_packages->hooks.changed = [this] {
        showProject(false);
    };

    m_merge = std::make_unique<ProjectMergeCommand>(m_document, m_messages, work);
    m_merge->hooks = commandFeedback(true);
    m_merge->hooks.changed = [this] {
        showProject();
        updateStatusCounts();
    };
}

} // namespace bramblet
