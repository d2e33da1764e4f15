#pragma once

#include "model/format/partio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace bramblet {

struct Project;
struct AnimationFrame;
struct EffectShape;
struct CharacterDefinition;
struct ObjectDefinition;
struct PlacedObject;
struct Room;
class WalkMap;

// The first line of part 1, and of parts 2 and 3. Only the first three
// characters of part 1's header decide how the rest is read.
inline constexpr char kPart1Header[] = "3.7 Bramblet Project File. DO NOT MODIFY!!";
inline constexpr char kPart23Header[] = "3.6 Bramblet Project File. DO NOT MODIFY!!";

// The version index of a header ("1.1" .. "3.7" give 1 .. 27, "9.9" gives
// 4.5); 0 for anything else, which refuses the file. Optional lines of the
// parts are read from a given index on.
double versionIndex(QStringView header);
inline constexpr double kCurrentVersionIndex = 27;

// The four part files of a project as they are stored in its archive.
struct ProjectParts
{
    std::array<QByteArray, 4> data;
    // The first character Windows-1252 cannot hold: part 1..4, 0 for none.
    int badPart = 0;
    int badLine = 0;
    QChar badChar;
    QString badText;
};

// Writes the four parts of the project in the current format.
ProjectParts writeProjectParts(const Project &project);
void writePart1(const Project &project, PartWriter &writer);
void writePart2(const Project &project, PartWriter &writer);
void writePart3(const Project &project, PartWriter &writer);
void writePart4(const Project &project, PartWriter &writer);

// Parts as found in an archive; part 4 may be missing.
using StoredParts = std::array<std::optional<QByteArray>, 4>;

// The version index of a stored part 1 (0 when it gives none).
double partVersionIndex(const QByteArray &part1);

// Reads the parts into a project that was just reset. Any damage throws
// ProjectFileError; the caller then resets the project again, so a half-read
// project never survives. The version must be known (not 0).
void readProjectParts(Project &project, const StoredParts &parts);

void readPart1(Project &project, PartReader &reader, double version);
void readPart2(Project &project, PartReader &reader, double version);
void readPart3(Project &project, PartReader &reader);
void readPart4(Project &project, PartReader &reader);

// Lines that the character and room packages share with part 2 and 3.
// A frame: image1, image2, then x1;y1;x2;y2; and the escaped script line.
void writeFrameLines(PartWriter &writer, const AnimationFrame &frame);
void readFrameLines(PartReader &reader, AnimationFrame &frame);
// An effect shape: the flags, style, room, middle, mirror point, strength
// and the corners line.
void writeShapeLines(PartWriter &writer, const EffectShape &shape);
void readShapeLines(PartReader &reader, EffectShape &shape);
// The shape `shape` (1..3) as a room gets it when its file carries none.
void resetShape(EffectShape &fx, int shape);
// The fine walkmap as one line, two characters a cell, columns outer.
QByteArray walkmapLine(const WalkMap &map);
// Reads a walkmap line into the map. A line of fewer than 15001
// characters holds the coarse grid of older files (96 x 48 cells); cells
// the line does not reach stay blocked and without script.
void readWalkmapLine(QByteArrayView line, WalkMap &map);
// How many cells such a line must hold to fill its grid.
int walkmapCellsIn(QByteArrayView line);
// An object's states 1..10: their frames, then the speed.
void writeObjectStates(PartWriter &writer, const ObjectDefinition &object);
void readObjectStates(PartReader &reader, ObjectDefinition &object);
// A character's actions 1..36: size, middle point, frames and speed.
void writeCharacterActions(PartWriter &writer, const CharacterDefinition &character);
void readCharacterActions(PartReader &reader, CharacterDefinition &character);
// The extra action names as one line, each followed by ";".
QString extraNamesLine(const CharacterDefinition &character);
// The names the extra actions have before the author names them.
void defaultExtraNames(CharacterDefinition &character);
// "//Room <name>" and the lines from the size to the parallax image. The
// reader starts behind the header line; without the zoom line (the oldest
// files) the room gets zoom 3.
void writeRoomHead(PartWriter &writer, const Room &room);
void readRoomHead(PartReader &reader, Room &room, bool withZoom);
// The item map's left;top;right;bottom;width;height.
QString itemMapFields(const Room &room);
void readItemMapFields(const PartReader &reader, const LineFields &fields, Room &room);
// ";;Roomobject <instance>" and the lines up to the view point; the
// reader sets the middle offset the view point implies.
void writePlacedObjectHead(PartWriter &writer, const PlacedObject &object);
PlacedObject readPlacedObjectHead(PartReader &reader);
// Script lines, each beginning like a header behind one blank.
void writeScriptLines(PartWriter &writer, const QStringList &lines);

// The game builds and the language tool read translations in this order.
inline constexpr const char *kLanguageListNames[9] = {
    "speech",  "voicespeech", "offspeech", "voiceoffspeech", "showinfo",
    "textout", "setstring",   "row",       "kommandos"
};

// Deletes the project part files in the folder: every file whose whole name
// ends in "001".."004", extension or not. Returns false when one of them
// could not be deleted or the folder cannot be listed; a missing folder
// holds none.
bool deletePartFiles(const QString &folder);

} // namespace bramblet
