#pragma once

#include "gamebuild/buildcommand.h"
#include "projectfile/feedbackhooks.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

namespace bramblet {

class Messages;
class ProjectDocument;

// The window side of "Make game": runs the checks, then the build on a
// worker thread over a copy of the project while the main window is
// disabled, then tells the result. A second request while one runs is
// ignored.
class GameBuildRunner : public QObject
{
    Q_OBJECT
public:
    // `save` saves the project before the build (the project file's Save);
    // `feedback` shows the build's steps and its info box.
    GameBuildRunner(QWidget *window, ProjectDocument &document, Messages &messages,
                    std::function<bool()> save, FeedbackHooks feedback, QString workFolder,
                    QString programFolder, QString defaultKit, QString tempFolder);

    void makeGame();
    // The Android data set, written at once into the temp folder.
    void makeAndroidSet();
    // Lets the user point to the runtime's folder; kept in the settings.
    void chooseRuntimeKit();
    QString runtimeKit() const;
    bool running() const { return m_running; }
    // Why the editor does not close while a build runs.
    static QString busyClosingText();

signals:
    void finished(bool ok);

private:
    void runSecondPhase(std::shared_ptr<DesktopBuildJob> job);
    void enterBusyPhase();
    void leaveBusyPhase();
    GameBuildCommand makeCommand();
    void showInfo(const QString &text);

    QPointer<QWidget> m_window;
    ProjectDocument &m_document;
    Messages &m_messages;
    std::function<bool()> m_save;
    FeedbackHooks m_feedback;
    QString m_workFolder, m_programFolder, m_defaultKit, m_tempFolder;
    bool m_running = false;
};

} // namespace bramblet
