#pragma once

#include "model/data/project.h"
#include "model/format/projectparts.h"
#include "platform/ziparchive.h"
#include "platform/zipwriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "support/printers.h"

namespace bramblet {

class ProjectDocument;

// A project as the editor has it after New (English texts).
std::unique_ptr<Project> freshProject();
// The same inside a document, for the commands.
std::unique_ptr<ProjectDocument> freshDocument();

// A project that uses every block of every part: fonts, presets, bools and
// verbs, both trees with folders, all four pools, the mouse cursor, items,
// objects, characters, placed characters, rooms with walkmaps, shapes,
// placed objects and cell scripts, every kind of script, two languages, and
// text that needs Windows-1252. `iconPath` must exist (the reader clears an
// icon that does not).
std::unique_ptr<Project> richProject(const QString &iconPath);
std::unique_ptr<ProjectDocument> richDocument(const QString &iconPath);
// An animation frame with pictures `a` and `b`, offsets that follow from `n`
// and a frame script line.
AnimationFrame frame(const QString &a, const QString &b, int n, const QString &script);

// A part as text lines (CRLF after each, Windows-1252).
QByteArray partBytes(const QStringList &lines);
QStringList partLines(const QByteArray &bytes);

// Reads stored parts into a freshly reset project.
std::unique_ptr<Project> readParts(const StoredParts &parts);
StoredParts stored(const ProjectParts &parts);

// An archive holding the given members, written to `path`.
void writeArchive(const QString &path, const QList<ZipMember> &members);
// The members of a project's four parts under the given name.
QList<ZipMember> partMembers(const QString &name, const ProjectParts &parts);
// The four parts inside an archive on disk, by member name "<name>.00n".
std::array<QByteArray, 4> archiveParts(const QString &path, const QString &name);

// Equal bytes; on a difference the first differing line is named.
void expectSameBytes(const QByteArray &actual, const QByteArray &expected, int part);

QByteArray fileBytes(const QString &path);

// A run of the built advtool with "--workdir <workDir>" behind the command:
// its exit code (-1 when it crashed) and what it printed.
struct ToolRun
{
    int status = -1;
    QString out, err;
};
ToolRun runAdvtool(QStringList args, const QString &workDir);
// Every file below `folder`, relative, sorted, with its size.
QStringList folderListing(const QString &folder);

} // namespace bramblet
