/*
 * Runs the windowless first and last phases of a game build for a project document. The checks,
 * the save and the choice of target produce a desktop or Android job, and the finish methods take
 * the build result back into the session. prepareDesktop and prepareAndroid go through desktopJob
 * or androidJob. These call checksAndSave, then chooseTarget and targetAllowed, and return through
 * endFirstPhase so that any refusal clears the status line. m_update is set by chooseTarget and
 * copied into the desktop job, so it only describes the job just prepared. finishDesktop and
 * finishAndroid hand the result to reportOutcome, which on success calls remember, and then they
 * set gameBuiltBefore so the next build offers an update.
 */
#include "gamebuild/buildcommand.h"

#include "base/files.h"
#include "base/text.h"
#include "gamebuild/textmarkers.h"
#include "model/document/projectdocument.h"
#include "model/edit/translationlists.h"
#include "model/script/scriptcheck.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace bramblet {

namespace {

// A folder that holds nothing, only a game of this project, or only our
// marker may take the build without a question.
bool looksLikeOurGame(const QString &folder, const QString &projectName)
{
    const QDir dir(folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An empty folder counts as ours, and so does a folder whose only entry is the marker file.
    // Hidden and system entries are listed too, so a folder holding only those is not taken as
    // empty.
    if (entries.isEmpty() || entries == QStringList(QLatin1String(kBuildMarkerFile)))
        return true;
    // Otherwise the folder is ours only when data/game.nfo opens and its first line equals the
    // project name exactly, with case mattering. At most 4096 bytes are read and decoded by
    // fromCp1252. A file that cannot be opened means the folder is foreign.
    QFile nfo(dir.filePath(QStringLiteral("data/game.nfo")));
    if (!nfo.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = splitLines(fromCp1252(nfo.read(4096)));
    return !lines.isEmpty() && lines.first() == projectName;
}

} // namespace

GameBuildCommand::GameBuildCommand(ProjectDocument &document, Messages &messages,
                                   std::function<bool()> save, BuildEnvironment environment)
    : m_document(document)
    , m_messages(messages)
    , m_save(std::move(save))
    , m_env(std::move(environment))
{
    // The default launcher starts the program detached, with -devmode and the program's own folder
    // as working folder, so the editor does not wait for it.
    startGame = [](const QString &program, QString *reason) {
        QProcess process;
        process.setProgram(program);
        process.setArguments({ QStringLiteral("-devmode") });
        process.setWorkingDirectory(QFileInfo(program).absolutePath());
        // On failure the reason is QProcess's error text; `reason` is written through without a
        // check, so it must not be null.
        if (process.startDetached())
            return true;
        *reason = process.errorString();
        return false;
    };
}

QString GameBuildCommand::cannotStartText(const QString &program, const QString &reason)
{
    // The message takes three arguments in this order: the program path, the reason, and the
    // program's folder, both paths in native separators.
    return uiText(UiText::GameCouldNotBeStarted)
        .arg(QDir::toNativeSeparators(program), reason,
             QDir::toNativeSeparators(QFileInfo(program).absolutePath()));
}

QString GameBuildCommand::refusedTargetText()
{
    return uiText(UiText::GameCannotBeBuiltIntoThis);
}

QString GameBuildCommand::foreignFolderQuestion(const QString &folder)
{
    return uiText(UiText::FolderIsNotEmptyAndHolds).arg(QDir::toNativeSeparators(folder));
}

void GameBuildCommand::status(const QString &text)
{
    // The status callback is optional; without one, status text is dropped.
    if (m_status)
        m_status(text);
}

bool GameBuildCommand::checksAndSave(const QStringList &kitFiles, SavedParts *parts)
{
    const Project &p = m_document.project();
    status(uiText(UiText::CheckingProject));
    // The blocking checks run in a fixed order and stop at the first failure: project problems,
    // missing kit files, then scripts. Name collisions and dropped translations only warn or
    // inform.
    if (const QString problem = projectBuildProblem(p); !problem.isEmpty()) {
        m_messages.error(problem);
        return false;
    }
    if (const QStringList missing = missingRuntimeFiles(m_env.runtimeKit, kitFiles);
        !missing.isEmpty()) {
        m_messages.error(missingRuntimeText(missing));
        return false;
    }
    status(uiText(UiText::CheckingScripts));
    if (!checkAllScripts(p, m_messages))
        return false;
    // The kit list doubles as the platform switch: only an exact, same-order match with the
    // Android list selects the Android archive names for the collision check.
    const bool android = kitFiles == androidRuntimeFiles();
    if (const QString collisions = collidingNamesText(p, android); !collisions.isEmpty())
        m_messages.message(collisions, uiText(UiText::Warning), Messages::Icon::Warning);
    if (const int dropped = updateTranslationLists(m_document); dropped > 0)
        m_messages.information(droppedTranslationsText(dropped));
    if (m_beforeSave)
        m_beforeSave();
    // The save leaves the part files beside the archive: the game is made
    // of exactly what it wrote.
    SessionState &session = m_document.session();
    // keepPartFiles is true only for the duration of this save call. The save's own return value
    // is ignored, and success is judged from the session afterwards.
    session.keepPartFiles = true;
    m_save();
    session.keepPartFiles = false;
    // A cancelled or failed save shows up here, either as no project folder yet or as a document
    // that is still modified.
    if (session.projectFolder.isEmpty() || m_document.isModified()) {
        m_messages.error(uiText(UiText::YouHaveToSaveYourProject));
        return false;
    }
    QString problem;
    // The part files are read back from the project folder under the project name; a read failure
    // reports its problem and stops the build.
    if (!readSavedParts(session.projectFolder, m_document.project().gameSettings.projectName, parts,
                        &problem)) {
        m_messages.error(uiText(UiText::File) + u' ' + problem);
        return false;
    }
    return true;
}

QString GameBuildCommand::chooseTarget(const QString &suffix, const QString &filter)
{
    SessionState &session = m_document.session();
    const Project &p = m_document.project();
    m_update = false;
    QString path;
    // After an earlier build the user may update it. Yes reuses the remembered program if it has
    // this suffix; otherwise the target is built as createPath/projectName+suffix, so a remembered
    // game.exe with suffix .apk gives createPath/Name.apk. No clears gameBuiltBefore, so the
    // question is not asked again until a build finishes.
    if (session.gameBuiltBefore) {
        if (m_messages.confirm(uiText(UiText::UpdatePreviouslyCreatedGame))
            == Messages::Answer::Yes) {
            m_update = true;
            path = session.builtGameProgram.endsWith(suffix, Qt::CaseInsensitive)
                ? session.builtGameProgram
                : QDir(p.createPath).filePath(p.gameSettings.projectName + suffix);
        } else {
            session.gameBuiltBefore = false;
        }
    }
    // The save dialog opens only when no update target was chosen, prefilled with the project name
    // plus suffix; an empty answer means cancelled.
    if (path.isEmpty())
        path = m_messages.saveFileName(uiText(UiText::CreateGame), p.createPath, filter,
                                       p.gameSettings.projectName + suffix);
    if (path.isEmpty())
        return {};
    // The suffix test ignores case, so "Game.EXE" stays as it is and "Game" becomes "Game.exe";
    // the result is made absolute.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return QFileInfo(path).absoluteFilePath();
}

bool GameBuildCommand::targetAllowed(const QString &folder)
{
    // sameFile compares device and inode, so a link or another spelling of the editor, kit or work
    // folder, or of the root, is still refused. An empty setting never matches.
    if (sameFile(folder, m_env.programFolder)) {
        m_messages.error(uiText(UiText::PleaseDoNotSelectTheFolder));
        return false;
    }
    for (const QString &refused : { m_env.runtimeKit, m_env.workFolder, QStringLiteral("/") }) {
        if (sameFile(folder, refused)) {
            m_messages.error(refusedTargetText());
            return false;
        }
    }
    return true;
}

template<typename Job>
std::optional<Job> GameBuildCommand::endFirstPhase(std::optional<Job> job)
{
    // However the first phase stopped (a check, the save, the target, a
    // question), the status line no longer says what it was doing.
    if (!job)
        status(QString());
    return job;
}

std::optional<DesktopBuildJob> GameBuildCommand::prepareDesktop()
{
    return endFirstPhase(desktopJob());
}

std::optional<AndroidBuildJob> GameBuildCommand::prepareAndroid()
{
    return endFirstPhase(androidJob());
}

std::optional<DesktopBuildJob> GameBuildCommand::desktopJob()
{
    SavedParts parts;
    if (!checksAndSave(desktopRuntimeFiles(), &parts))
        return std::nullopt;
    const QString program = chooseTarget(QStringLiteral(".exe"), uiText(UiText::Executable));
    if (program.isEmpty())
        return std::nullopt;
    const QString folder = QFileInfo(program).absolutePath();
    // The target folder is created if it is missing; failure is reported with the does-not-exist
    // text.
    if (!QDir().mkpath(folder)) {
        m_messages.error(uiText(UiText::File) + u' ' + folder + u' '
                         + uiText(UiText::DoesNotExist));
        return std::nullopt;
    }
    if (!targetAllowed(folder))
        return std::nullopt;
    // A folder that does not look like this project's game needs an explicit yes; any other answer
    // cancels.
    if (!looksLikeOurGame(folder, m_document.project().gameSettings.projectName)
        && m_messages.confirm(foreignFolderQuestion(folder)) != Messages::Answer::Yes)
        return std::nullopt;
    // The empty marker tells runDesktopBuild to install the runtime programs; that build removes
    // it when it fails and after it commits.
    QFile marker(QDir(folder).filePath(QLatin1String(kBuildMarkerFile)));
    if (!marker.open(QIODevice::WriteOnly)) {
        m_messages.error(marker.fileName() + u' ' + marker.errorString());
        return std::nullopt;
    }
    // With no work folder the job's manifest folder is empty, so runDesktopBuild neither writes
    // manifests nor skips up-to-date archives.
    marker.close();
    // The build runs on this copy: what the user does meanwhile is not built.
    return DesktopBuildJob { m_document.project(),
                             program,
                             m_env.runtimeKit,
                             m_update,
                             parts,
                             m_document.session().projectFolder,
                             m_env.workFolder.isEmpty()
                                 ? QString()
                                 : manifestFolderFor(m_env.workFolder, folder) };
}

void GameBuildCommand::remember(const QString &target)
{
    SessionState &session = m_document.session();
    // All four media change flags are cleared and the target is stored for the next update
    // question.
    session.imagesChanged = session.soundsChanged = session.musicChanged = session.videosChanged =
        false;
    session.builtGameProgram = target;
    // The edit goes through the document as a texts change. stripNewMarks touches only the first
    // language, and createPath becomes the target's folder, so the next save dialog opens there.
    m_document.edit(ProjectChange::TextsChanged, [&](Project &p) {
        // The game was built without the new-entry marks; the project drops
        // them too, as the next save will show.
        stripNewMarks(p.languages[0]);
        p.createPath = QFileInfo(target).absolutePath();
    });
    status(uiText(UiText::GameWasCreated));
}

QString GameBuildCommand::androidDoneText(const QString &folder)
{
    return uiText(UiText::AndroidDataSetWasWrittenTo).arg(QDir::toNativeSeparators(folder));
}

std::optional<AndroidBuildJob> GameBuildCommand::androidJob()
{
    SavedParts parts;
    if (!checksAndSave(androidRuntimeFiles(), &parts))
        return std::nullopt;
    const QString package =
        chooseTarget(QStringLiteral(".apk"), QStringLiteral("Android Application Package|*.apk"));
    // Only the package's folder is checked against the refused folders. No folder is created and
    // no marker is written, because the data set goes to the temp folder.
    if (package.isEmpty() || !targetAllowed(QFileInfo(package).absolutePath()))
        return std::nullopt;
    return AndroidBuildJob { m_document.project(),
                             package,
                             m_env.runtimeKit,
                             m_env.tempFolder,
                             m_env.workFolder,
                             parts,
                             m_document.session().projectFolder };
}

bool GameBuildCommand::reportOutcome(const BuildResult &result, const QString &target)
{
    // On failure the session is left unchanged, so gameBuiltBefore and the remembered target keep
    // their earlier values.
    if (!result.ok) {
        status(QString());
        m_messages.error(result.error);
        return false;
    }
    remember(target);
    for (const QString &warning : result.warnings)
        m_messages.message(warning, uiText(UiText::Warning), Messages::Icon::Warning);
    return true;
}

bool GameBuildCommand::finishAndroid(const AndroidBuildJob &job, const BuildResult &result)
{
    if (!reportOutcome(result, job.packagePath))
        return false;
    // The information names the temp folder, where the data set was written, not the package path.
    m_messages.information(androidDoneText(job.tempFolder));
    m_document.session().gameBuiltBefore = true;
    return true;
}

bool GameBuildCommand::finishDesktop(const DesktopBuildJob &job, const BuildResult &result)
{
    if (!reportOutcome(result, job.programPath))
        return false;
    // The start question comes only when this build installed the runtime, and the start runs only
    // on a yes with startGame set. A failed start is reported, but the build still counts as a
    // success.
    if (result.runtimeInstalled
        && m_messages.confirm(
               uiText(UiText::GameWasCreatedIn) + u' ' + QDir::toNativeSeparators(job.programPath)
               + u' ' + uiText(UiText::Dot) + QStringLiteral("\r\r") + uiText(UiText::StartNow))
            == Messages::Answer::Yes
        && startGame) {
        QString reason;
        if (!startGame(job.programPath, &reason))
            m_messages.error(cannotStartText(job.programPath, reason));
    }
    m_document.session().gameBuiltBefore = true;
    return true;
}

} // namespace bramblet
