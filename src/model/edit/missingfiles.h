#pragma once

#include "model/data/records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace bramblet {

class ProjectDocument;

struct Project;

// One pool entry whose file is not where the project says.
struct MissingFile
{
    MediaKind kind = MediaKind::Images;
    QString name; // the pool name
    QString storedPath; // the path as the project stores it
    bool operator==(const MissingFile &) const = default;
};

// The pools' letters in the missing files list: I, S, M, V.
QChar mediaKindLetter(MediaKind kind);

// Every used entry of the image, sound, music and video pools, in that
// order, whose file does not exist.
QList<MissingFile> listMissingFiles(const Project &project);

// Relinks from one folder (not its subfolders): an entry whose file name
// exists there gets that file as its path in its pool, and leaves the list.
// Answers how many were relinked.
int relinkMissingFiles(ProjectDocument &document, QList<MissingFile> &missing,
                       const QString &folder);

// The same for a folder and every folder below it. Symbolic links and
// hidden folders are not followed, unreadable folders are skipped, and a
// folder is never searched twice, so the search always ends. Stops early
// once nothing is missing. Each folder is listed once and its entries looked
// up among the missing names, so a large tree costs its entries plus the
// missing files. `status`, when given, hears which folder the search is in:
// once at the start and then a few times a second.
int searchMissingFiles(ProjectDocument &document, QList<MissingFile> &missing,
                       const QString &folder,
                       const std::function<void(const QString &)> &status = {});

// The file name part of a stored path, which may use "/" or "\".
QString fileNamePart(const QString &path);

} // namespace bramblet
