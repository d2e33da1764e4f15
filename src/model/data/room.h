#pragma once

#include "model/data/basictypes.h"
#include "model/data/placements.h"
#include "model/data/slottable.h"
#include "model/data/walkmap.h"

#include <QString>

namespace bramblet {

struct EffectShape
{
    bool active = false;
    bool useroompos = false;
    int style = 0;
    QString roomname;
    int middle = 15;
    TPoint dragCentre;
    TPoint mirrorview { -10, -7 };
    int strength = 0;
    Array1<TPoint, 4> corners;
};

struct RgbColor
{
    quint8 r = 255, g = 255, b = 255;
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
    TRect itemmap;
    double itemwidth = 1.0, itemheight = 1.0;
    int itemspacing = 10;
    Script script;
    Array1<EffectShape, 3> fxshape;
    RgbColor light;
};

} // namespace bramblet
