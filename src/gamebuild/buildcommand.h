#pragma once

#include "gamebuild/androidset.h"
#include "gamebuild/gamebuild.h"

#include <functional>
#include <optional>

namespace bramblet {

class Messages;
class ProjectDocument;

// The folders a build depends on besides the project.
struct BuildEnvironment
{
    QString runtimeKit; // the runtime's files (a setting; "datfiles" by default)
    QString programFolder; // the editor's own folder: never a target
    QString workFolder; // the editor's work folder: never a target
    QString tempFolder; // where the Android data set goes, inside the work folder
};

// The first phase of the game build and its end, without windows: checks,
// the translation update, the save, the target question; then telling the
// result. The windows (and advtool) run the second phase in between.
class GameBuildCommand
{
public:
    GameBuildCommand(ProjectDocument &document, Messages &messages, std::function<bool()> save,
                     BuildEnvironment environment);

    void setStatus(std::function<void(const QString &)> status) { m_status = std::move(status); }
    // Called right before the save: the box that said "Checking" goes.
    void setBeforeSave(std::function<void()> beforeSave) { m_beforeSave = std::move(beforeSave); }

    // Checks, saves and asks for the target. Returns the job of the second
    // phase, or nothing when a check failed (its message shown) or the
    // dialog was cancelled, and then the status line is empty. The target
    // holds the marker file afterwards.
    std::optional<DesktopBuildJob> prepareDesktop();

    // Tells the result and updates the session; asks to start the game
    // when this build installed its program. Returns whether it succeeded.
    bool finishDesktop(const DesktopBuildJob &job, const BuildResult &result);

    // Starts the game program: no shell, the target as working folder.
    // Answers whether it started; `reason` says why not. Replaced in tests.
    std::function<bool(const QString &program, QString *reason)> startGame;
    static QString cannotStartText(const QString &program, const QString &reason);

    // The same for the Android data set, which goes to the temp folder;
    // the package name only fixes the folder remembered for the next build.
    std::optional<AndroidBuildJob> prepareAndroid();
    bool finishAndroid(const AndroidBuildJob &job, const BuildResult &result);

    static QString refusedTargetText();
    static QString androidDoneText(const QString &folder);
    static QString foreignFolderQuestion(const QString &folder);

private:
    // The first phase's steps; nothing when one refused or was cancelled.
    std::optional<DesktopBuildJob> desktopJob();
    std::optional<AndroidBuildJob> androidJob();
    // The one way out of the first phase: a refusal empties the status line.
    template<typename Job>
    std::optional<Job> endFirstPhase(std::optional<Job> job);
    // The parts the save wrote, read back for the build.
    bool checksAndSave(const QStringList &kitFiles, SavedParts *parts);
    // The file chosen for the game program or package: "" when cancelled.
    QString chooseTarget(const QString &suffix, const QString &filter);
    bool targetAllowed(const QString &folder);
    void remember(const QString &target);
    // A failed build shows its error; a good one remembers its target and
    // shows its warnings. Answers whether the build succeeded.
    bool reportOutcome(const BuildResult &result, const QString &target);
    void status(const QString &text);

    ProjectDocument &m_document;
    Messages &m_messages;
    std::function<bool()> m_save;
    BuildEnvironment m_env;
    std::function<void(const QString &)> m_status;
    std::function<void()> m_beforeSave;
    bool m_update = false;
};

} // namespace bramblet
