#pragma once

#include "model/data/basictypes.h"
#include "model/data/placements.h"
#include "model/data/slottable.h"
#include "model/data/walkmap.h"

#include <QString>

namespace bramblet {

// What an effect shape does in the game. The file keeps any number: a
// shape with another value is drawn without a caption.
enum class EffectStyle : int { FloorMirror = 0, WallMirror = 1, ParticleBarrier = 2 };

struct EffectShape
{
    bool active = false;
    bool useroompos = false;
    EffectStyle style = EffectStyle::FloorMirror;
    QString roomname;
    int middle = 15;
    TPoint dragCentre;
    TPoint mirrorview { -10, -7 };
    int strength = 0;
    Array1<TPoint, 4> corners;
};

// The inventory field: its top-left corner in room pixels and its size in
// item cells (the editor keeps it to 1..10 columns and 1..7 rows). The file
// keeps the four first on the room's item-field line, where a rectangle's
// right and bottom would be.
struct ItemField
{
    int left = 0, top = 0, columns = 0, rows = 0;
    bool operator==(const ItemField &) const = default;
};

// A colour in the order the project file keeps it: blue first ("b;g;r"
// on the room's light line), so a brace list reads as the file does.
struct RgbColor
{
    quint8 blue = 255, green = 255, red = 255;
    bool operator==(const RgbColor &) const = default;
};

inline constexpr int kRoomObjects = 255;

struct Room
{
    QString name;
    int width = 0, height = 0;
    TPoint position;
    int deepline1 = 5, deepline2 = 10;
    int zoomfactor = 3;
    QString mainimage;
    QString paraimage;
    WalkMap walkmap;
    SlotTable<PlacedObject, kRoomObjects, &PlacedObject::instance> placedObjects;
    bool doubleWalkmap = false;
    bool has_itemmap = false;
    ItemField itemmap;
    double itemwidth = 1.0, itemheight = 1.0;
    int itemspacing = 10;
    Script script;
    Array1<EffectShape, 3> fxshape;
    RgbColor light;
};

} // namespace bramblet
