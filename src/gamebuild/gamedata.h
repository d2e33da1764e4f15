#pragma once

#include "platform/zipwriter.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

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

// The members of game.dat: the four parts of `project` as saved, the
// scripts part and the elements part with text markers, game.005 when a
// password is given, game.006 and game.007. Removes the new-entry marks
// from `project`'s origin lists, as the markers are looked up there.
// `badPart` receives the part (1..4) holding a character the game's code
// page cannot hold; the list is empty then.
QList<ZipMember> gameDataMembers(Project &project, const QByteArray &password, int *badPart);

} // namespace bramblet
