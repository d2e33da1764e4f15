#pragma once

#include "gamebuild/gamedata.h"
#include "model/data/project.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace bramblet {

// The files of the game runtime the user points us to (the runtime kit).
// They belong to the runtime's makers: the build only copies them.
QStringList desktopRuntimeFiles();
QStringList androidRuntimeFiles();
// The kit's files that are missing, as full paths.
QStringList missingRuntimeFiles(const QString &kitFolder, const QStringList &files);
// The one error that lists them all.
QString missingRuntimeText(const QStringList &missing);

// Whether two paths name the same existing file or folder, however they
// are spelled (links, "..", a trailing separator).
bool sameFile(const QString &a, const QString &b);

// The first fault of the project checks a build starts with, as its
// message; "" when they pass. The scripts are checked separately.
QString projectBuildProblem(const Project &project);

// Member names that would collide in the game's archives, one line each;
// "" when there are none. For the Android set the names are its keys.
QString collidingNamesText(const Project &project, bool androidKeys = false);

// The empty file that marks a target folder between the check and the
// build: the runtime is installed only while it is there.
inline constexpr char kBuildMarkerFile[] = "vuzevoduv";

// The file names the runtime reads beside the game program.
inline constexpr char kRuntimeProgram[] = "engine.dat";
inline constexpr char kRuntimeSettingsProgram[] = "engine.da2";
inline constexpr char kSettingsProgram[] = "Settings.exe";

// Everything the second phase of a desktop build needs; the project is a
// copy, so editing on during the build changes nothing that is built.
struct DesktopBuildJob
{
    Project project;
    QString programPath; // the game's .exe, complete
    QString kitFolder;
    bool update = false; // keep media archives that still match their pool
    SavedParts parts; // the project's part files as the save wrote them
    QString projectFolder; // where those part files lie; they go after the build
    // What the media archives were built from, kept per target outside the
    // game folder (which ships as it is); "" keeps no such record.
    QString manifestFolder;
};

// The folder under `workFolder` that keeps the media manifests of the game
// built into `targetFolder`.
QString manifestFolderFor(const QString &workFolder, const QString &targetFolder);

struct BuildResult
{
    bool ok = false;
    QString error; // names the step and the file
    bool runtimeInstalled = false;
    QStringList warnings;
};

// Progress: the status line's text.
using BuildProgress = std::function<void(const QString &)>;

// The glyph pages' progress as status lines: "Rendering Fonts... (n)".
std::function<void(int slot)> fontStatus(const BuildProgress &progress);

// Writes the game folder. Every output goes to a temporary name first and
// replaces the old file only when the whole build succeeded; the marker
// file is gone afterwards either way.
BuildResult runDesktopBuild(DesktopBuildJob &job, const BuildProgress &progress = {});

// The picture copied as data/loading.<ext>: the lower-cased real extension,
// "jpeg" as "jpg".
QString pictureExtension(const QString &sourcePath);

} // namespace bramblet
