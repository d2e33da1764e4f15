/*
 * Validates a project for building and runs the desktop build, which writes a game into its target
 * folder. The checks, such as projectBuildProblem, missingRuntimeFiles and collidingNamesText,
 * return empty text when all is well. runDesktopBuild writes every output through a Staging object
 * under a temporary name and renames them all only at the end. Every failing step returns through
 * one lambda, which discards the staged files, removes the marker and builds an error naming the
 * current step. After a successful commit the marker and the project's four part files are
 * removed.
 */
#include "gamebuild/gamebuild.h"

#include "base/files.h"
#include "base/text.h"
#include "gamebuild/buildfiles.h"
#include "gamebuild/gamedata.h"
#include "gamebuild/glyphpages.h"
#include "gamebuild/mediaarchives.h"
#include "model/texts/uitext.h"
#include "platform/peresources.h"
#include "projectfile/projectfile.h"
#include "projectfile/ziptexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <filesystem>
#include <sys/stat.h>

namespace bramblet {

namespace {

QString missingFileText(const QString &path)
{
    return uiText(UiText::File) + u' ' + path + u' ' + uiText(UiText::DoesNotExist);
}

// The file of every pool entry must be there.
QString missingPoolFile(const MediaPool &pool)
{
    // Only the first missing file is reported; later entries are still visited but ignored.
    QString problem;
    pool.forEachUsed([&](int, const MediaEntry &e) {
        if (problem.isEmpty() && !QFileInfo(e.folder).isFile())
            problem = missingFileText(e.folder);
    });
    return problem;
}

// Every entry of that name must have its file; `notThere` when none has it.
QString missingNamedPicture(const MediaPool &pool, const QString &name, const QString &notThere)
{
    const QString wanted = name.toLower();
    bool found = false;
    QString problem;
    pool.forEachUsed([&](int, const MediaEntry &e) {
        if (e.name != wanted)
            return;
        found = true;
        if (problem.isEmpty() && !QFileInfo(e.folder).isFile())
            problem = missingFileText(e.folder);
    });
    // No entry with that name gives notThere; otherwise the first entry whose file is missing
    // gives its path, and an empty result means all are present.
    return found ? problem : notThere;
}

// Outputs written under temporary names beside their final ones, renamed
// into place only when the whole build succeeded; old files stay untouched
// until then.
class Staging
{
public:
    // Destruction discards whatever was not committed, so an early return leaves no temporary
    // files behind.
    ~Staging() { discard(); }

    QString stage(const QString &finalPath)
    {
        // For example, data/fonts.dat is written as data/fonts.dat.bramblet-new; any leftover file
        // of that name is removed first.
        const QString temp = finalPath + QStringLiteral(".bramblet-new");
        QFile::remove(temp);
        m_files.append({ temp, finalPath });
        return temp;
    }
    // Removed once the new files are in place.
    void retire(const QString &path) { m_retired << path; }

    // Renames run in staging order and stop at the first error. Earlier renames stay done, and the
    // failing entry and later ones remain listed for discard. Retired files are removed only after
    // every rename has succeeded, and their removal failures are ignored.
    bool commit(QString *failedFile, QString *reason)
    {
        for (const auto &[temp, finalPath] : m_files) {
            std::error_code ec;
            std::filesystem::rename(temp.toStdString(), finalPath.toStdString(), ec);
            if (ec) {
                *failedFile = finalPath;
                *reason = QString::fromStdString(ec.message());
                return false;
            }
        }
        m_files.clear();
        for (const QString &path : m_retired)
            QFile::remove(path);
        return true;
    }
    void discard()
    {
        for (const auto &entry : m_files)
            QFile::remove(entry.first);
        m_files.clear();
    }

private:
    QList<std::pair<QString, QString>> m_files;
    QStringList m_retired;
};

QString iconReplaceFailureText(const IconReplaceFailure &f, const QString &icon)
{
    QString text;
    // Errors with the icon blame the icon file, errors with the program blame the runtime program,
    // and any other kind blames the write into the program.
    switch (f.kind) {
    case IconReplaceError::CannotReadIcon:
    case IconReplaceError::NotAnIcon:
        text = uiText(UiText::IconCannotBeReadAsAn).arg(QDir::toNativeSeparators(icon));
        break;
    case IconReplaceError::NotAProgram:
    case IconReplaceError::CannotReadProgram:
    case IconReplaceError::NoSuchGroup:
        text = uiText(UiText::ProgramFileOfTheRuntimeIs);
        break;
    default:
        text = uiText(UiText::IconCouldNotBeWrittenInto);
        break;
    }
    if (!f.systemReason.isEmpty())
        text += u' ' + f.systemReason;
    return text;
}

QString stepError(const QString &step, const QString &file, const QString &reason)
{
    // The message takes the step, the file in native separators, and the reason, which may be
    // empty.
    return uiText(UiText::GameCouldNotBeCreated).arg(step, QDir::toNativeSeparators(file), reason);
}

} // namespace

FontProgress fontStatus(const BuildProgress &progress)
{
    // progress is captured by value, so the callback outlives the caller's reference. Each slot
    // reports the rendering text followed by the slot number in parentheses.
    return [progress](int slot) {
        if (progress)
            progress(uiText(UiText::RenderingFonts) + QStringLiteral(" (%1)").arg(slot));
    };
}

QStringList desktopRuntimeFiles()
{
    // Eight files the desktop build needs from the kit: both runtime programs, three libraries and
    // the font pictures.
    return { QLatin1String(kRuntimeProgram),  QLatin1String(kRuntimeSettingsProgram),
             QStringLiteral("bass.dll"),      QStringLiteral("bass_fx.dll"),
             QStringLiteral("delzip192.dll"), QStringLiteral("font.png"),
             QStringLiteral("font.xml"),      QStringLiteral("hole.png") };
}

QStringList androidRuntimeFiles()
{
    // Twelve files: the three font pictures, four grey and four colour noise pictures, and the
    // scanlines picture.
    QStringList files = { QStringLiteral("font.png"), QStringLiteral("font.xml"),
                          QStringLiteral("hole.png") };
    for (int i = 1; i <= 4; ++i)
        files << QStringLiteral("greynoise%1.jpg").arg(i);
    for (int i = 1; i <= 4; ++i)
        files << QStringLiteral("colornoise%1.jpg").arg(i);
    files << QStringLiteral("scanlines.png");
    return files;
}

QStringList missingRuntimeFiles(const QString &kitFolder, const QStringList &files)
{
    QStringList missing;
    const QDir kit(kitFolder);
    for (const QString &f : files) {
        // An empty kit folder reports every file as missing, shown resolved against the current
        // folder.
        if (kitFolder.isEmpty() || !QFileInfo(kit.filePath(f)).isFile())
            missing << QDir::toNativeSeparators(kit.absoluteFilePath(f));
    }
    return missing;
}

QString missingRuntimeText(const QStringList &missing)
{
    return uiText(UiText::GameRuntimeIsIncomplete) + u'\n' + missing.join(u'\n');
}

bool sameFile(const QString &a, const QString &b)
{
    // Empty paths, or paths that stat cannot reach, never match. Otherwise equal device and inode
    // mean the same file, so links and different spellings of one folder compare equal.
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0
        || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString projectBuildProblem(const Project &p)
{
    // The checks return the first problem in a fixed order: image files, the text scene and
    // loading pictures, music, sound and video files, fonts, the start cutscene, then the menu
    // rooms.
    if (QString s = missingPoolFile(p.imagePool); !s.isEmpty())
        return s;
    // The text scene picture is checked only when its setting is on and a name is given.
    if (p.gameSettings.useTextSceneImage && !p.textSceneImage.isEmpty()) {
        if (QString s = missingNamedPicture(p.imagePool, p.textSceneImage,
                                            uiText(UiText::SpecifiedTextsceneImageDoesNotExist));
            !s.isEmpty())
            return s;
    }
    if (!p.loadingImage.isEmpty()) {
        if (QString s = missingNamedPicture(p.imagePool, p.loadingImage,
                                            uiText(UiText::SpecifiedLoadingImageIsNotPresent));
            !s.isEmpty())
            return s;
    }
    for (const MediaPool *pool : { &p.musicPool, &p.soundPool, &p.videoPool }) {
        if (QString s = missingPoolFile(*pool); !s.isEmpty())
            return s;
    }
    if (p.fonts.key(1).isEmpty())
        return uiText(UiText::YouHaveToDefineAFont);
    if (QString s = fontSizeProblem(p); !s.isEmpty())
        return s;
    const GameSettings &g = p.gameSettings;
    if (g.startScript.isEmpty())
        return uiText(UiText::YouHaveToDefineACutscene);
    if (!p.cutscenes.containsCI(g.startScript))
        return uiText(UiText::StartCutscene) + u' ' + uiText(UiText::DoesNotExist);
    if (g.taskbar && g.taskbarRoom.isEmpty())
        return uiText(UiText::YouHaveToDefineARoom);
    if (g.coinMenu && g.coinMenuRoom.isEmpty())
        return uiText(UiText::ThereHasToBeARoom);
    if (g.customMenu && g.customMenuRoom.isEmpty())
        return uiText(UiText::YouHaveToDefineARoomFor);
    return {};
}

QString collidingNamesText(const Project &project, bool androidKeys)
{
    QList<MediaArchivePlan> plans = planMediaArchives(project);
    // For Android, video archives are renamed "movie" and the others keep the text before the
    // first dot plus .asvf, so x.dat becomes x.asvf. Member names take their ASCII forms, so names
    // that differ only outside ASCII now collide.
    if (androidKeys) {
        for (MediaArchivePlan &plan : plans) {
            plan.fileName = plan.kind == MediaKind::Videos
                ? QStringLiteral("movie")
                : plan.fileName.section(u'.', 0, 0) + QStringLiteral(".asvf");
            for (auto &m : plan.members)
                m.name = asciiName(m.name);
        }
    }
    const QStringList names = collidingMemberNames(plans);
    if (names.isEmpty())
        return {};
    return uiText(UiText::TheseMediaFilesShareAFile) + u'\n' + names.join(u'\n');
}

QString manifestFolderFor(const QString &workFolder, const QString &targetFolder)
{
    // The target is keyed by its canonical path when that exists, else by its absolute path. Each
    // target folder thus gets its own folder, build/ plus the 40 hex digits of the key's SHA-1,
    // inside the work folder.
    const QString canonical = QFileInfo(targetFolder).canonicalFilePath();
    const QString key =
        canonical.isEmpty() ? QFileInfo(targetFolder).absoluteFilePath() : canonical;
    return QDir(workFolder)
        .filePath(QStringLiteral("build/")
                  + QString::fromLatin1(
                      QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

QString pictureExtension(const QString &sourcePath)
{
    // The suffix is lower-cased and jpeg is folded to jpg, so Title.JPEG gives jpg.
    QString ext = QFileInfo(sourcePath).suffix().toLower();
    if (ext == u"jpeg")
        ext = QStringLiteral("jpg");
    return ext;
}

BuildResult runDesktopBuild(DesktopBuildJob &job, const BuildProgress &progress)
{
    BuildResult result;
    Project &p = job.project;
    auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    const QFileInfo program(job.programPath);
    const QDir target(program.absolutePath());
    const QString markerPath = target.filePath(QLatin1String(kBuildMarkerFile));
    // The marker from the first phase decides whether the runtime programs are installed. It is
    // read once here because the build removes it on failure and after commit.
    const bool installRuntime = QFileInfo::exists(markerPath);
    const QDir kit(job.kitFolder);
    Staging staging;
    QString step = uiText(UiText::CreatingGame);
    // Every failure returns through this lambda; step names the phase shown in the message and
    // changes as the build goes on.
    auto failed = [&](const QString &file, const QString &reason) {
        staging.discard();
        QFile::remove(markerPath);
        result.error = stepError(step, file, reason);
        return result;
    };

    say(step);
    // A data folder that cannot be created fails the build with an empty reason.
    if (!target.mkpath(QStringLiteral("data")))
        return failed(target.filePath(QStringLiteral("data")), QString());
    const QDir data(target.filePath(QStringLiteral("data")));

    // Loading and settings pictures; the older variants go once the new one
    // is in place.
    const std::pair<QString, QString> pictures[] = {
        { QStringLiteral("loading"), p.loadingImage },
        { QStringLiteral("settings"), p.gameSettings.settingsImage },
    };
    for (const auto &[base, name] : pictures) {
        if (name.isEmpty())
            continue;
        const MediaEntry *entry = firstNamed(p.imagePool, name);
        // A name with no pool entry is skipped rather than failing the build.
        if (!entry)
            continue;
        // The picture keeps its source's extension, so a loading picture from a PNG goes to
        // data/loading.png.
        const QString finalPath = data.filePath(base + u'.' + pictureExtension(entry->folder));
        QString reason;
        if (!copyWholeFile(entry->folder, staging.stage(finalPath), &reason))
            return failed(entry->folder, reason);
        // Files with the same base name and one of these four extensions, in any case, are retired
        // if their path differs from the new file's; they are removed only after commit.
        for (const QFileInfo &old : data.entryInfoList(QDir::Files)) {
            const QString lower = old.fileName().toLower();
            for (const char *ext : { ".bmp", ".jpg", ".gif", ".png" }) {
                if (lower == base + QLatin1String(ext)
                    && old.absoluteFilePath() != QFileInfo(finalPath).absoluteFilePath())
                    staging.retire(old.absoluteFilePath());
            }
        }
    }

    // Fonts as glyph pages, each font in its archive, all in fonts.dat.
    step = uiText(UiText::RenderingFonts);
    {
        const QString fontsDat = data.filePath(QStringLiteral("fonts.dat"));
        QStringList substituted;
        if (const QString error =
                writeFontsArchive(p, staging.stage(fontsDat), &substituted, fontStatus(progress));
            !error.isEmpty())
            return failed(fontsDat, error);
        // Fonts that had to be substituted only add a warning.
        if (!substituted.isEmpty())
            result.warnings << uiText(UiText::TheseFontsAreNotInstalledAnd) + u'\n'
                    + substituted.join(u'\n');
    }
    // The runtime's own font pictures sit beside the game's fonts.
    for (const char *asset : { "font.png", "font.xml", "hole.png" }) {
        // These three kit files are copied into data on every build.
        const QString from = kit.filePath(QLatin1String(asset));
        QString reason;
        if (!copyWholeFile(from, staging.stage(data.filePath(QLatin1String(asset))), &reason))
            return failed(from, reason);
    }

    // Game data.
    step = uiText(UiText::CopyingGamedata);
    say(step);
    const bool protect = p.gameSettings.secureGameFiles;
    // Only secure game files get a password, taken from makeMediaPassword; otherwise it stays
    // empty.
    const QByteArray password = protect ? makeMediaPassword() : QByteArray();
    say(uiText(UiText::UpdatingLanguages));
    // The game data archive is built from the part files the save kept, not from whatever is on
    // disk now.
    const QList<ZipMember> members = gameDataMembers(p, job.parts, password);
    {
        const QString gameDat = data.filePath(QLatin1String(kGameDataArchive));
        ArchiveWriteFailure failure;
        if (!writeZipArchive(staging.stage(gameDat), members, ZipMethod::Deflated, 9, &failure))
            return failed(gameDat, archiveWriteFailureText(failure));
        const QString nfo = data.filePath(QLatin1String(kGameInfoFile));
        QString reason;
        if (!writeFileAtomically(staging.stage(nfo), gameInfoFile(p), &reason))
            return failed(nfo, reason);
    }

    // Media archives, one after the other, each streaming its files.
    {
        const QList<MediaArchivePlan> plans = planMediaArchives(p);
        // Plan i is announced with the i-th of these texts, images, sounds, music and movie in
        // that order.
        static const UiText kStatus[4] = { UiText::CreatingGfx, UiText::CreatingSfx,
                                           UiText::CreatingMusic, UiText::CreatingMovie };
        const QDir manifests(job.manifestFolder);
        // A manifest folder that cannot be created fails the build; an empty manifest folder means
        // no manifests are written.
        if (!job.manifestFolder.isEmpty() && !manifests.mkpath(QStringLiteral(".")))
            return failed(job.manifestFolder, QString());
        for (int i = 0; i < plans.size(); ++i) {
            const MediaArchivePlan &plan = plans[i];
            const QString archive = data.filePath(plan.fileName);
            // Earlier builds kept their manifests beside the archives.
            staging.retire(archive + QLatin1String(kManifestSuffix));
            const QString manifest = job.manifestFolder.isEmpty()
                ? QString()
                : manifests.filePath(plan.fileName + QLatin1String(kManifestSuffix));
            // An archive with no members is not written, and any old archive and manifest of that
            // name are retired.
            if (plan.members.isEmpty()) {
                staging.retire(archive);
                if (!manifest.isEmpty())
                    staging.retire(manifest);
                continue;
            }
            // An archive is reused only when this is an update, the files are unprotected, there
            // is a manifest and mediaArchiveUpToDate agrees.
            if (job.update && !protect && !manifest.isEmpty()
                && mediaArchiveUpToDate(archive, manifest, plan, false))
                continue;
            step = uiText(kStatus[i]);
            say(step);
            // Archive and manifest are both staged, so a failed build keeps the old pair together.
            const QString tempManifest = manifest.isEmpty() ? QString() : staging.stage(manifest);
            ArchiveWriteFailure failure;
            if (!writeMediaArchive(
                    plan, staging.stage(archive), tempManifest, password, &failure,
                    [&](const QString &name) { say(step + QStringLiteral(" : ") + name); }))
                return failed(failure.path.isEmpty() ? archive : failure.path,
                              archiveWriteFailureText(failure));
        }
    }

    // Libraries: the audio ones on every build, the ZIP one only when missing.
    step = uiText(UiText::CopyingDLLs);
    say(step);
    for (const char *dll : { "bass.dll", "bass_fx.dll", "delzip192.dll" }) {
        const QString name = QLatin1String(dll);
        const QString dest = target.filePath(name);
        // delzip192.dll is copied only when absent; the two bass libraries are replaced every
        // time.
        if (name == u"delzip192.dll" && QFileInfo::exists(dest))
            continue;
        QString reason;
        if (!copyWholeFile(kit.filePath(name), staging.stage(dest), &reason))
            return failed(kit.filePath(name), reason);
    }

    // The runtime, only while the marker says this build installs it.
    if (installRuntime) {
        step = uiText(UiText::CreatingGame);
        const QString icon = p.gameIconPath;
        // An icon path that is not a file is ignored, and the programs keep the runtime's own
        // icon.
        const bool withIcon = !icon.isEmpty() && QFileInfo(icon).isFile();
        const std::pair<const char *, QString> programs[] = {
            { kRuntimeProgram, job.programPath },
            { kRuntimeSettingsProgram, target.filePath(QLatin1String(kSettingsProgram)) },
        };
        for (const auto &[source, dest] : programs) {
            const QString from = kit.filePath(QLatin1String(source));
            // The icon is replaced in the staged copy, so the program in the target stays
            // untouched until commit.
            const QString temp = staging.stage(dest);
            QString reason;
            if (!copyWholeFile(from, temp, &reason))
                return failed(from, reason);
            IconReplaceFailure iconFailure;
            if (withIcon
                && !replaceIconGroup(temp, QLatin1String(kMainIconGroup), icon, kLanguageEnglishUs,
                                     &iconFailure))
                return failed(dest, iconReplaceFailureText(iconFailure, icon));
        }
    }

    step = uiText(UiText::GameWasCreated);
    QString failedFile, reason;
    // A failed rename reports the file it stopped at; files renamed before it stay in place.
    if (!staging.commit(&failedFile, &reason))
        return failed(failedFile, reason);
    // Without the marker, a later build of this folder installs the runtime only if the first
    // phase writes a new marker.
    QFile::remove(markerPath);
    // The part files the save kept for the build are the project's own and
    // served only this build.
    if (!job.projectFolder.isEmpty()) {
        // Part files 1 to 4 are removed by name from the project folder once the commit no longer
        // needs them.
        for (int part = 1; part <= 4; ++part)
            QFile::remove(
                QDir(job.projectFolder).filePath(partFileName(p.gameSettings.projectName, part)));
    }
    result.ok = true;
    // runtimeInstalled tells finishDesktop whether to offer starting the game.
    result.runtimeInstalled = installRuntime;
    return result;
}

} // namespace bramblet
