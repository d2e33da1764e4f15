/*
 * Fills freshly created character, item, object and room records with their starting values,
 * overwriting the fields each function names and leaving the rest untouched. Character sizes and
 * the room layout follow the project's resolution, and a width of exactly 320 picks the small room
 * layout.
 */
#include "model/edit/newelements.h"

#include "base/text.h"
#include "model/format/projectparts.h"

namespace bramblet {

void defaultCharacter(CharacterDefinition &c, const Project &p)
{
    for (int a = 1; a <= kCharActions; ++a) {
        c.animspeed[a] = 20;
        c.frame.clear(a);
        // Sizes are fractions of the resolution, rounded half to even: at 640 by 480 the width is
        // 640 × 0.1875 = 120 and the height is 480 × 0.4166 = 199.968, which rounds to 200.
        c.width[a] = quint16(roundHalfEven(p.resWidth * 0.1875));
        c.height[a] = quint16(roundHalfEven(p.resHeight * 0.4166));
        // The middle point is the bottom row at the horizontal centre: for 120 by 200 it is {60,
        // 199}.
        c.middle[a] = { c.width[a] / 2, c.height[a] - 1 };
    }
    c.currentAction = 1;
    c.textcolor = 0x8000;
    c.walkspeed = 5;
    c.charzoom = 100;
    c.dontzoom = c.useleft = c.memres = c.ghost = false;
    defaultExtraNames(c);
}

void defaultItem(ItemDefinition &item)
{
    for (int s = 1; s <= kItemStates; ++s) {
        item.animspeed[s] = 20;
        item.frame.clear(s);
    }
    item.script = QStringList();
}

void defaultObject(ObjectDefinition &o)
{
    for (int s = 1; s <= kObjStates; ++s) {
        o.animspeed[s] = 20;
        o.frame.clear(s);
    }
    o.stat = 1;
    o.width = 100;
    o.height = 100;
    o.pivot = { 50, 50 };
    o.drawadd = false;
}

void defaultRoom(Room &r, const Project &p)
{
    // Only a width of exactly 320 counts as small; every other width gets the full-size spacing,
    // item scale and effect shapes.
    const bool small = p.resWidth == 320;
    // The room is as wide as the view and as high as the resolution.
    r.width = p.viewWidth;
    r.height = p.resHeight;
    r.position = { 0, 0 };
    r.deepline1 = 5;
    r.deepline2 = 10;
    r.zoomfactor = 3;
    r.mainimage.clear();
    r.paraimage.clear();
    r.has_itemmap = false;
    r.itemwidth = small ? 0.5 : 1.0;
    r.itemheight = small ? 0.5 : 1.0;
    r.itemspacing = small ? 5 : 10;
    r.light = RgbColor { 255, 255, 255 };
    r.doubleWalkmap = false;
    r.script = QStringList();
    // Every stored walkmap cell starts blocked, counted from 1 in both directions.
    for (int x = 1; x <= kWalkColumns; ++x) {
        for (int y = 1; y <= kWalkStoredRows; ++y)
            r.walkmap.setBlocked(x, y, true);
    }
    r.walkmap.clearAllScripts();
    r.placedObjects.clear();
    for (int j = 1; j <= 3; ++j) {
        EffectShape &fx = r.fxshape[j];
        fx.active = false;
        fx.useroompos = true;
        fx.style = EffectStyle::FloorMirror;
        fx.roomname.clear();
        fx.middle = 15;
        fx.mirrorview = { -10, -7 };
        if (small) {
            fx.strength = 125;
            // The three shapes stand side by side, 52 apart: shape 1 spans x 52 to 102, shape 2
            // spans 104 to 154, and both span y 50 to 100.
            fx.corners[1] = { 52 * j, 50 };
            fx.corners[2] = { 52 * j + 50, 50 };
            fx.corners[3] = { 52 * j + 50, 100 };
            fx.corners[4] = { 52 * j, 100 };
            // 77 rather than the corners' centre 75: new shapes have always
            // started there.
            fx.dragCentre = { 52 * j + 25, 77 };
        } else {
            fx.strength = 50;
            // Shape 1 spans x 105 to 205 and y 100 to 200, so its drag centre {155, 150} is the
            // corners' centre.
            fx.corners[1] = { 105 * j, 100 };
            fx.corners[2] = { 105 * j + 100, 100 };
            fx.corners[3] = { 105 * j + 100, 200 };
            fx.corners[4] = { 105 * j, 200 };
            fx.dragCentre = { 105 * j + 50, 150 };
        }
    }
}

} // namespace bramblet
