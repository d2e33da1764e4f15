/*
 * Builds the game in two phases. A GameBuildCommand checks the project and prepares a job, and the
 * build itself then runs with the window disabled and projectBusy set between enterBusyPhase and
 * leaveBusyPhase. Desktop builds run on a worker thread, started from a short timer, and are
 * finished by a fresh command afterwards. Android builds run directly on the calling thread.
 * m_running refuses a second start until finished(ok) is emitted. The runtime kit folder is read
 * from the settings file each time a command is made.
 */
#include "buildrunner/gamebuildrunner.h"

#include "base/settingsfile.h"
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "startup/settingskeys.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace bramblet {

// The runner is parented to the window, so it goes with it. m_window may be null, and every use
// checks it.
GameBuildRunner::GameBuildRunner(QWidget *window, ProjectDocument &document, Messages &messages,
                                 std::function<bool()> save, FeedbackHooks feedback,
                                 QString workFolder, QString programFolder, QString defaultKit,
                                 QString tempFolder)
    : QObject(window)
    , m_window(window)
    , m_document(document)
    , m_messages(messages)
    , m_save(std::move(save))
    , m_feedback(std::move(feedback))
    , m_workFolder(std::move(workFolder))
    , m_programFolder(std::move(programFolder))
    , m_defaultKit(std::move(defaultKit))
    , m_tempFolder(std::move(tempFolder))
{
}

QString GameBuildRunner::busyClosingText()
{
    return uiText(UiText::GameIsBeingCreated);
}

QString GameBuildRunner::runtimeKit() const
{
    // A value that is empty or equals SettingsValue::missing falls back to m_defaultKit. Because
    // the setting is read on each call, a choice made by chooseRuntimeKit applies to the next
    // command.
    const QString kit = readIniValue(QLatin1String(kSettingsFile), m_workFolder,
                                     QLatin1String(SettingsKey::runtimeKit));
    return kit.isEmpty() || kit == QLatin1String(SettingsValue::missing) ? m_defaultKit : kit;
}

void GameBuildRunner::chooseRuntimeKit()
{
    const QString folder =
        m_messages.folderName(uiText(UiText::FolderOfTheGameRuntime), runtimeKit());
    // An empty answer from the folder dialog leaves the setting unchanged.
    if (!folder.isEmpty())
        writeIniValue(QLatin1String(kSettingsFile), m_workFolder,
                      QLatin1String(SettingsKey::runtimeKit), folder);
}

GameBuildCommand GameBuildRunner::makeCommand()
{
    // Each call builds a new command from the current kit and folders. makeGame prepares with one
    // command and runSecondPhase finishes with another.
    GameBuildCommand command(
        m_document, m_messages, m_save,
        BuildEnvironment { runtimeKit(), m_programFolder, m_workFolder, m_tempFolder });
    command.setStatus(m_feedback.status);
    // The box that said "Checking" is not to stand over the save's
    // questions and the target dialog.
    command.setBeforeSave([this] { showInfo(QString()); });
    return command;
}

void GameBuildRunner::showInfo(const QString &text)
{
    if (m_feedback.infoBox)
        m_feedback.infoBox(text);
}

void GameBuildRunner::enterBusyPhase()
{
    // The project is not to be touched while the second phase runs.
    m_document.session().projectBusy = true;
    if (m_window)
        m_window->setEnabled(false);
    showInfo(uiText(UiText::CreatingGame));
    // The override cursor stacks, so each enterBusyPhase must be matched by exactly one
    // leaveBusyPhase.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void GameBuildRunner::leaveBusyPhase()
{
    QApplication::restoreOverrideCursor();
    m_document.session().projectBusy = false;
    if (m_window)
        m_window->setEnabled(true);
    showInfo(QString());
}

void GameBuildRunner::makeGame()
{
    if (m_running)
        return;
    // m_running is set before prepareDesktop, whose dialogs run the event loop, so a second
    // request meanwhile does nothing. Every return path clears it again.
    m_running = true;
    GameBuildCommand command = makeCommand();
    showInfo(uiText(UiText::CheckingProject));
    std::optional<DesktopBuildJob> job = command.prepareDesktop();
    showInfo(QString());
    if (!job) {
        m_running = false;
        return;
    }
    // Back to the event loop first, so pending repaints are done before
    // the window goes grey.
    auto shared = std::make_shared<DesktopBuildJob>(std::move(*job));
    QTimer::singleShot(300, this, [this, shared] { runSecondPhase(shared); });
}

void GameBuildRunner::makeAndroidSet()
{
    if (m_running)
        return;
    m_running = true;
    GameBuildCommand command = makeCommand();
    showInfo(uiText(UiText::CheckingProject));
    std::optional<AndroidBuildJob> job = command.prepareAndroid();
    if (!job) {
        showInfo(QString());
        m_running = false;
        return;
    }
    enterBusyPhase();
    // This call blocks the event loop until the Android build returns, and status updates go
    // straight to the callback.
    const BuildResult result = runAndroidBuild(*job, m_feedback.status);
    leaveBusyPhase();
    const bool ok = command.finishAndroid(*job, result);
    m_running = false;
    emit finished(ok);
}

void GameBuildRunner::runSecondPhase(std::shared_ptr<DesktopBuildJob> job)
{
    enterBusyPhase();
    auto result = std::make_shared<BuildResult>();
    QPointer<GameBuildRunner> self(this);
    // progress is called on the worker thread and queues the status call to the runner's thread.
    // self is checked again when that call runs.
    auto progress = [self](const QString &text) {
        QMetaObject::invokeMethod(
            self,
            [self, text] {
                if (self && self->m_feedback.status)
                    self->m_feedback.status(text);
            },
            Qt::QueuedConnection);
    };
    QThread *worker =
        QThread::create([job, result, progress] { *result = runDesktopBuild(*job, progress); });
    connect(worker, &QThread::finished, this, [this, worker, job, result] {
        // This handler runs in the runner's thread because this is its context, so it may touch
        // widgets and the document.
        worker->deleteLater();
        leaveBusyPhase();
        if (m_window) {
            m_window->raise();
            m_window->activateWindow();
        }
        GameBuildCommand command = makeCommand();
        const bool ok = command.finishDesktop(*job, *result);
        m_running = false;
        emit finished(ok);
    });
    worker->start();
}

} // namespace bramblet
