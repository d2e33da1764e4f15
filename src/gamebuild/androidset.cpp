/*
 * Assembles an Android game in a temporary folder. It checks and empties that folder, then copies
 * the loading and settings pictures, renders glyph pages, copies the runtime files from the kit
 * folder, writes the game data and game info file, packs images, sounds and music into archives
 * and copies the videos. Each stage sets `step` before its work, so a failure message names the
 * stage it happened in. The first failure returns at once with `ok` still false; font
 * substitutions only add a warning.
 */
#include "gamebuild/androidset.h"

#include "base/files.h"
#include "gamebuild/buildfiles.h"
#include "gamebuild/gamedata.h"
#include "gamebuild/glyphpages.h"
#include "model/texts/uitext.h"
#include "platform/asvfwriter.h"
#include "projectfile/ziptexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bramblet {

namespace {

QString stepError(const QString &step, const QString &file, const QString &reason)
{
    // Fills step, native-form path and reason into the template in that order; the reason may be
    // empty.
    return uiText(UiText::AndroidDataSetCouldNotBe)
        .arg(step, QDir::toNativeSeparators(file), reason);
}

// Whether `path` is `folder` or lies below it, links resolved.
bool insideOrSame(const QString &path, const QString &folder)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing path or folder never
    // counts as inside.
    const QString p = QFileInfo(path).canonicalFilePath();
    const QString f = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps "/a/bc" from counting as inside "/a/b".
    return !p.isEmpty() && !f.isEmpty() && (p == f || p.startsWith(f + u'/'));
}

// Below the work folder (never the work folder itself), absolute, and a real
// folder rather than a link.
bool safeTempFolder(const QString &temp, const QString &work)
{
    if (temp.isEmpty() || work.isEmpty() || QDir::isRelativePath(temp)
        || QFileInfo(temp).isSymLink())
        return false;
    // The second test rejects a temp folder equal to the work folder, since each would then lie
    // inside the other.
    return insideOrSame(temp, work) && !insideOrSame(work, temp);
}

} // namespace

QString androidMediaKey(const QString &sourcePath)
{
    return asciiName(fileNameOf(sourcePath));
}

BuildResult runAndroidBuild(AndroidBuildJob &job, const BuildProgress &progress)
{
    BuildResult result;
    Project &p = job.project;
    // `failed` reads `step` by reference, so each later reassignment changes the stage named in
    // subsequent errors.
    QString step = uiText(UiText::CreatingGame);
    auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    auto failed = [&](const QString &file, const QString &reason) {
        result.error = stepError(step, file, reason);
        return result;
    };
    say(step);
    const QString tempPath = QDir::cleanPath(job.tempFolder);
    // Creating the folder first matters because the canonical-path checks below treat a missing
    // folder as outside.
    if (!QDir().mkpath(tempPath))
        return failed(tempPath, QString());
    if (!safeTempFolder(tempPath, job.workFolder))
        return failed(tempPath, uiText(UiText::TempFolderMustBeAFolder));
    // Emptying a temp folder that holds the project would take the project
    // with it.
    if (!job.projectFolder.isEmpty() && insideOrSame(job.projectFolder, tempPath))
        return failed(
            tempPath,
            uiText(UiText::ProjectLiesInTheTempFolder).arg(QDir::toNativeSeparators(tempPath)));
    const QDir temp(tempPath);
    // The subfolders that the font, game data and movie stages write into.
    for (const char *sub : { "fonts", "game", "movie" })
        temp.mkpath(QLatin1String(sub));
    if (!clearFolder(tempPath))
        return failed(tempPath, QString());

    for (const auto &[base, name] :
         { std::pair<QString, QString> { QStringLiteral("loading"), p.loadingImage },
           std::pair<QString, QString> { QStringLiteral("settings"),
                                         p.gameSettings.settingsImage } }) {
        if (name.isEmpty())
            continue;
        // A named picture missing from the pool is skipped without error; a found one lands as
        // "loading" or "settings" plus its picture extension.
        if (const MediaEntry *e = firstNamed(p.imagePool, name)) {
            QString reason;
            if (!copyWholeFile(e->folder, temp.filePath(base + u'.' + pictureExtension(e->folder)),
                               &reason))
                return failed(e->folder, reason);
        }
    }

    step = uiText(UiText::RenderingFonts);
    QStringList substituted;
    if (const QString error = writeLooseGlyphPages(p, temp.filePath(QStringLiteral("fonts")),
                                                   &substituted, fontStatus(progress));
        !error.isEmpty())
        return failed(temp.filePath(QStringLiteral("fonts")), error);
    // Missing fonts are listed one per line under a heading, as a warning only.
    if (!substituted.isEmpty())
        result.warnings << uiText(UiText::TheseFontsAreNotInstalledAnd) + u'\n'
                + substituted.join(u'\n');
    for (const QString &asset : androidRuntimeFiles()) {
        QString reason;
        // Each runtime file keeps its relative name from the kit folder to the temp folder.
        const QString from = QDir(job.kitFolder).filePath(asset);
        if (!copyWholeFile(from, temp.filePath(asset), &reason))
            return failed(from, reason);
    }

    step = uiText(UiText::CopyingGamedata);
    say(step);
    say(uiText(UiText::UpdatingLanguages));
    const QList<ZipMember> members = gameDataMembers(p, job.parts, {});
    for (const ZipMember &m : members) {
        if (m.name == u"game.006")
            continue; // the Android runtime has no sound lists
        // Every other member goes under "game/" with its own name.
        const QString path = temp.filePath(QStringLiteral("game/") + m.name);
        if (QString e; !writeFileAtomically(path, m.data, &e))
            return failed(path, e);
    }
    if (QString e;
        !writeFileAtomically(temp.filePath(QLatin1String(kGameInfoFile)), gameInfoFile(p), &e))
        return failed(temp.filePath(QLatin1String(kGameInfoFile)), e);

    const struct
    {
        UiText status;
        const MediaPool *pool;
        const char *file;
    } archives[] = { { UiText::CreatingGfx, &p.imagePool, "gfx.asvf" },
                     { UiText::CreatingSfx, &p.soundPool, "sfx.asvf" },
                     { UiText::CreatingMusic, &p.musicPool, "music.asvf" } };
    for (const auto &a : archives) {
        step = uiText(a.status);
        say(step);
        AsvfWriter writer(temp.filePath(QLatin1String(a.file)));
        a.pool->forEachUsed(
            [&](int, const MediaEntry &e) { writer.addFile(androidMediaKey(e.folder), e.folder); });
        // The writer's own failing path is preferred; without one the archive file is named.
        if (!writer.commit())
            return failed(writer.failure().path.isEmpty() ? temp.filePath(QLatin1String(a.file))
                                                          : writer.failure().path,
                          archiveWriteFailureText(writer.failure()));
    }
    step = uiText(UiText::CreatingMovie);
    say(step);
    QString videoFailure, videoReason;
    p.videoPool.forEachUsed([&](int, const MediaEntry &e) {
        // forEachUsed offers no way to stop, so after the first failed copy the remaining videos
        // are skipped here.
        if (!videoFailure.isEmpty())
            return;
        if (!copyWholeFile(e.folder,
                           temp.filePath(QStringLiteral("movie/") + androidMediaKey(e.folder)),
                           &videoReason))
            videoFailure = e.folder;
    });
    if (!videoFailure.isEmpty())
        return failed(videoFailure, videoReason);
    result.ok = true;
    return result;
}

} // namespace bramblet
