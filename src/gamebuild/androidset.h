#pragma once

#include "gamebuild/gamebuild.h"

namespace bramblet {

// What the Android data set is made from; the project is a copy.
struct AndroidBuildJob
{
    Project project;
    QString packagePath; // the .apk the user named: only its folder is kept
    QString kitFolder;
    QString tempFolder; // the data set goes here
    QString workFolder; // the temp folder must lie inside it
    SavedParts parts; // the project's part files as the save wrote them
    QString projectFolder; // must not lie in the temp folder, which is emptied
};

// The archive key of a media file: the ASCII form of its file name.
QString androidMediaKey(const QString &sourcePath);

// Writes the Android data set into the temp folder, after emptying it.
// The temp folder must be an absolute folder inside the work folder and no
// link; nothing outside it is touched.
BuildResult runAndroidBuild(AndroidBuildJob &job, const BuildProgress &progress = {});

} // namespace bramblet
