#pragma once

#include "platform/zipwriter.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <array>

namespace bramblet {

struct Project;

// File names inside the game's data folder.
inline constexpr char kGameDataArchive[] = "game.dat";
inline constexpr char kGameInfoFile[] = "game.nfo";

// The 20 characters of a media archive password: digits and ASCII letters,
// drawn from the system's secure random source. New on every build.
QByteArray makeMediaPassword();
inline constexpr int kMediaPasswordLength = 20;

// The files of the game's data, each as bytes (Windows-1252, CRLF).
QByteArray gameInfoFile(const Project &project); // game.nfo
QByteArray passwordFile(const QByteArray &password); // game.005
QByteArray scriptSoundsFile(const Project &project); // game.006
QByteArray elementCountsFile(const Project &project); // game.007

// The frame script lines of the project as the elements part stores them,
// to tell script fields from other fields there.
QSet<QString> storedFrameScripts(const Project &project);

// The four part files of a project as its save wrote them: the game is
// built from these bytes, never from the project written anew.
using SavedParts = std::array<QByteArray, 4>;

// Reads the part files "<name>.001" .. ".004" of the project folder; on
// failure `problem` names the file and the reason.
bool readSavedParts(const QString &projectFolder, const QString &projectName, SavedParts *parts,
                    QString *problem);

// The members of game.dat: the four saved parts, the scripts part and the
// elements part with text markers, game.005 when a password is given,
// game.006 and game.007. Removes the new-entry marks from `project`'s
// origin lists, as the markers are looked up there.
QList<ZipMember> gameDataMembers(Project &project, const SavedParts &parts,
                                 const QByteArray &password);

} // namespace bramblet
