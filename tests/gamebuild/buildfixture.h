#pragma once

// A small reference project with media files on disk, and a runtime kit
// made in the test: tiny PE32 and PE32+ programs with a "MAINICON" group
// (built with the MinGW binutils), dummy libraries and pictures.

#include "model/data/project.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace buildfixture {

// A .ico file of one square 32-bit image of one colour.
QByteArray makeIcon(int size, quint32 colour);

struct Run
{
    int exitCode = -1;
    QByteArray out;
};
Run run(const QString &program, const QStringList &args, const QString &folder = {});

// Fills `folder` with every file of a desktop and an Android runtime kit.
// Returns false when the MinGW tools failed.
bool makeRuntimeKit(const QString &folder);

// The reference project; its media files are written below `mediaFolder`.
std::unique_ptr<bramblet::Project> referenceProject(const QString &mediaFolder);

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace buildfixture
