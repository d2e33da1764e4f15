#pragma once

#include "gamebuild/buildcommand.h"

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
    struct Hooks
    {
        std::function<bool()> save;
        std::function<void(const QString &)> status; // the status line
        std::function<void(const QString &)> showInfo;
        std::function<void()> hideInfo;
    };

    GameBuildRunner(QWidget *window, ProjectDocument &document, Messages &messages, Hooks hooks,
                    QString workFolder, QString programFolder, QString defaultKit,
                    QString tempFolder);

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

    QPointer<QWidget> m_window;
    ProjectDocument &m_document;
    Messages &m_messages;
    Hooks m_hooks;
    QString m_workFolder, m_programFolder, m_defaultKit, m_tempFolder;
    bool m_running = false;
};

} // namespace bramblet
