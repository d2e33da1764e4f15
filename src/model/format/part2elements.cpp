// Part 2 of the project file: the mouse cursor set, items, objects,
// characters, placed characters and rooms with their placed objects.

#include "base/text.h"
#include "model/data/project.h"
#include "model/format/projectparts.h"
#include "model/script/statements.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {

// Colours are stored as the signed 32-bit numbers older projects hold.
qint64 colorValue(TColor c)
{
    // Casting to qint32 reinterprets the colour's bits as a signed 32-bit value, and widening to
    // qint64 keeps that sign, so a colour with its top bit set is written as a negative number.
    return qint32(c);
}

QString frameScript(const QString &line)
{
    // An empty line is returned as it is. Any other line has its semicolons escaped, so that a
    // script line cannot add fields to the ';'-separated line it is stored in.
    return line.isEmpty() ? line : escapeSemicolons(line);
}

QString readFrameScript(QByteArrayView field)
{
    // An empty field gives a null QString. Other fields are decoded as text first and only then
    // unescaped, which reverses frameScript.
    return field.isEmpty() ? QString() : unescapeSemicolons(PartReader::text(field));
}

} // namespace

// image1, image2, then the offsets with the escaped script line.
void writeFrameLines(PartWriter &w, const AnimationFrame &f)
{
    w.line(f.image1);
    w.line(f.image2);
    // Each offset is followed by a ';' even when there is no script. A frame with empty images,
    // zero offsets and no script is therefore written as an empty line, an empty line and
    // "0;0;0;0;", which is exactly what readSparseFrame skips.
    w.add(f.x1).add(';').add(f.y1).add(';').add(f.x2).add(';').add(f.y2).add(';');
    if (!f.scriptLine.isEmpty())
        w.add(frameScript(f.scriptLine));
    w.endLine();
}

void readFrameLines(PartReader &r, AnimationFrame &f)
{
    // This must read the same three lines in the same order as writeFrameLines. Reading one line
    // fewer or one more would shift every later field in the part.
    f.image1 = r.nextShared();
    f.image2 = r.nextShared();
    // Fields are indexed from 1. Field 5 is whatever follows the fourth ';', which is the escaped
    // script or empty.
    const LineFields fl(r.nextRaw());
    f.x1 = r.toInt(fl[1]);
    f.y1 = r.toInt(fl[2]);
    f.x2 = r.toInt(fl[3]);
    f.y2 = r.toInt(fl[4]);
    f.scriptLine = readFrameScript(fl[5]);
}

// Most frames in a file are empty; only a frame that holds something is
// stored, so an unused state or action never allocates its row.
template<typename Frames>
void readSparseFrame(PartReader &r, Frames &frames, int row, int column)
{
    // The lines an empty frame is written as.
    if (r.skipIfNext({ {}, {}, "0;0;0;0;" }))
        return;
    AnimationFrame f;
    readFrameLines(r, f);
    // This also catches a frame equal to the default that was written in some other spelling than
    // the three skipped lines. Such a frame leaves frames[row][column] untouched, the same as a
    // skipped one.
    if (!(f == AnimationFrame()))
        frames[row][column] = std::move(f);
}

// A walkmap of the fine grid, two characters a cell: blocked, has a script.
QByteArray walkmapLine(const WalkMap &map)
{
    // Every character starts as '0', so only blocked cells and script cells need to be written.
    QByteArray line(kWalkColumns * kWalkStoredRows * 2, '0');
    char *p = line.data();
    // Cells are laid out column by column: x is the outer loop and y the inner one. With R stored
    // rows, cell (2, 1) starts at character 2R.
    for (int x = 1; x <= kWalkColumns; ++x) {
        for (int y = 1; y <= kWalkStoredRows; ++y) {
            if (map.blocked(x, y))
                p[0] = '1';
            // The second character of each pair is left as '0' here and set by the script-cell
            // loop below.
            p += 2;
        }
    }
    // The few cells with a script, rather than a lookup for every cell.
    for (const TPoint &c : map.scriptCells()) {
        // Script cells outside the stored grid are skipped. The index formula is the same
        // column-major order as above: cell (x, y) has its script flag at ((x-1)*rows + y-1)*2 +
        // 1.
        if (c.x >= 1 && c.x <= kWalkColumns && c.y >= 1 && c.y <= kWalkStoredRows)
            line[((c.x - 1) * kWalkStoredRows + c.y - 1) * 2 + 1] = '1';
    }
    return line;
}

void writeShapeLines(PartWriter &w, const EffectShape &s)
{
    // Both flags share one line, "active;useroompos". readShapeLines accepts this line with the
    // second field missing.
    w.line(boolToStr(s.active) + u';' + boolToStr(s.useroompos));
    w.line(int(s.style));
    w.line(s.roomname);
    w.line(s.middle);
    w.line(s.mirrorview.x);
    w.line(s.mirrorview.y);
    w.line(s.strength);
    QString corners;
    for (const TPoint &c : s.corners)
        corners += QString::number(c.x) + u';' + QString::number(c.y) + u';';
    w.line(corners);
}

void readShapeLines(PartReader &r, EffectShape &s)
{
    const LineFields flags(r.nextRaw());
    s.active = r.toBool(flags[1]);
    // When the second field is absent, useroompos keeps the value it had before the call. readRoom
    // resets it through resetShape first.
    if (!flags[2].isEmpty())
        s.useroompos = r.toBool(flags[2]);
    s.style = EffectStyle(r.nextInt());
    s.roomname = r.next();
    s.middle = r.nextInt();
    s.mirrorview.x = r.nextInt();
    s.mirrorview.y = r.nextInt();
    s.strength = r.nextInt();
    const LineFields corners(r.nextRaw());
    // The corners line holds four x;y pairs. Corner i comes from fields 2i-1 and 2i, so corner 1
    // uses fields 1 and 2 and corner 4 uses fields 7 and 8.
    for (int i = 1; i <= 4; ++i) {
        s.corners[i].x = r.toInt(corners[2 * i - 1]);
        s.corners[i].y = r.toInt(corners[2 * i]);
    }
}

void resetShape(EffectShape &fx, int shape)
{
    fx = EffectShape();
    fx.strength = 125;
    // Shape n is a 100 by 100 square from y 100 to 200, starting at x = 105n. Shape 1 spans x 105
    // to 205 and shape 2 spans 210 to 310, so neighbouring default shapes sit 5 apart.
    fx.corners[1] = { 105 * shape, 100 };
    fx.corners[2] = { 105 * shape + 100, 100 };
    fx.corners[3] = { 105 * shape + 100, 200 };
    fx.corners[4] = { 105 * shape, 200 };
}

void writeObjectStates(PartWriter &w, const ObjectDefinition &o)
{
    // Each state is written as all of its frames, then its animation speed. readObjectStates reads
    // the same layout back.
    for (int s = 1; s <= kObjStates; ++s) {
        for (int f = 1; f <= kObjFrames; ++f)
            writeFrameLines(w, o.frame[s][f]);
        w.line(o.animspeed[s]);
    }
}

void readObjectStates(PartReader &r, ObjectDefinition &o)
{
    // Each frame goes through readSparseFrame, so empty frames leave o.frame unchanged.
    for (int s = 1; s <= kObjStates; ++s) {
        for (int f = 1; f <= kObjFrames; ++f)
            readSparseFrame(r, o.frame, s, f);
        o.animspeed[s] = quint8(r.nextInt());
    }
}

void writeCharacterActions(PartWriter &w, const CharacterDefinition &c)
{
    for (int a = 1; a <= kCharActions; ++a) {
        w.line(c.width[a]);
        w.line(c.height[a]);
        w.line(c.middle[a].x);
        w.line(c.middle[a].y);
        for (int f = 1; f <= kCharFrames; ++f)
            writeFrameLines(w, c.frame[a][f]);
        w.line(c.animspeed[a]);
    }
}

void readCharacterActions(PartReader &r, CharacterDefinition &c)
{
    for (int a = 1; a <= kCharActions; ++a) {
        // Width and height are narrowed to quint16 and the speed to quint8. Larger stored values
        // wrap.
        c.width[a] = quint16(r.nextInt());
        c.height[a] = quint16(r.nextInt());
        c.middle[a].x = r.nextInt();
        c.middle[a].y = r.nextInt();
        for (int f = 1; f <= kCharFrames; ++f)
            readSparseFrame(r, c.frame, a, f);
        c.animspeed[a] = quint8(r.nextInt());
    }
}

QString extraNamesLine(const CharacterDefinition &c)
{
    // Every name is followed by a ';'. The line therefore ends in ';', and a name's field index is
    // its position in the list.
    QString line;
    for (const QString &e : c.extranames)
        line += e + u';';
    return line;
}

void defaultExtraNames(CharacterDefinition &c)
{
    // Names 1 to 16 are generic "Extra n". Names from 17 on take consecutive UI texts starting at
    // Extra17StandLeft, so name 18 uses the text right after it.
    for (int n = 1; n <= 16; ++n)
        c.extranames[n] = QStringLiteral("Extra %1").arg(n);
    for (int n = 17; n <= kExtraActions; ++n)
        c.extranames[n] = uiText(uiTextAfter(UiText::Extra17StandLeft, n - 17));
}

void writeRoomHead(PartWriter &w, const Room &r)
{
    w.line(QLatin1String("//Room "), r.name);
    w.line(r.width);
    w.line(r.height);
    w.line(r.position.x);
    w.line(r.position.y);
    w.line(r.deepline1);
    w.line(r.deepline2);
    w.line(r.zoomfactor);
    w.line(r.mainimage);
    w.line(r.paraimage);
}

void readRoomHead(PartReader &r, Room &room, bool withZoom)
{
    room.width = r.nextInt();
    room.height = r.nextInt();
    room.position.x = r.nextInt();
    room.position.y = r.nextInt();
    room.deepline1 = r.nextInt();
    room.deepline2 = r.nextInt();
    // Files without the zoom line get a zoom factor of 3, and no line is consumed for it.
    room.zoomfactor = withZoom ? r.nextInt() : 3;
    room.mainimage = r.next();
    room.paraimage = r.next();
}

QString itemMapFields(const Room &r)
{
    // This line carries six fields. writePart2 appends the item spacing as a seventh, which
    // readRoom reads back as im[7].
    return QString::number(r.itemmap.left) + u';' + QString::number(r.itemmap.top) + u';'
        + QString::number(r.itemmap.columns) + u';' + QString::number(r.itemmap.rows) + u';'
        + realToStr(r.itemwidth) + u';' + realToStr(r.itemheight);
}

void readItemMapFields(const PartReader &r, const LineFields &im, Room &room)
{
    room.itemmap = { r.toInt(im[1]), r.toInt(im[2]), r.toInt(im[3]), r.toInt(im[4]) };
    // A missing width or height field means a factor of 1.0.
    room.itemwidth = im[5].isEmpty() ? 1.0 : r.toReal(im[5]);
    room.itemheight = im[6].isEmpty() ? 1.0 : r.toReal(im[6]);
}

namespace {

struct StoredGrid
{
    int columns, rows;
};

// Files before the fine grid stored 96 x 48 cells.
StoredGrid storedGrid(QByteArrayView line)
{
    // The grid is chosen only by the length of the stored line. A coarse map of 96 x 48 cells
    // takes 96*48*2 = 9216 characters, which is below this bound.
    const bool coarse = line.size() < 15001;
    return { coarse ? kWalkColumns / 2 : kWalkColumns,
             coarse ? kWalkStoredRows / 2 : kWalkStoredRows };
}

} // namespace

int walkmapCellsIn(QByteArrayView line)
{
    // Example: a coarse line gives 4608 cells, so readWalkmap needs at least 9216 characters.
    const StoredGrid grid = storedGrid(line);
    return grid.columns * grid.rows;
}

void readWalkmapLine(QByteArrayView line, WalkMap &map)
{
    // The map starts fully blocked with no scripts. Cells that the line does not reach stay
    // blocked, including every cell outside the 96 x 48 area of a coarse map.
    map.setAllBlocked(true);
    map.clearAllScripts();
    const StoredGrid grid = storedGrid(line);
    qsizetype at = 0;
    // Coarse cells are copied to the same x and y on the fine map, not scaled.
    for (int x = 1; x <= grid.columns; ++x) {
        for (int y = 1; y <= grid.rows; ++y, at += 2) {
            // A cell is read only when both of its characters are present. A truncated line stops
            // at the last complete pair.
            if (at + 1 >= line.size())
                return;
            map.setBlocked(x, y, line[at] == '1');
            if (line[at + 1] == '1')
                map.setScript(x, y);
        }
    }
}

void writePlacedObjectHead(PartWriter &w, const PlacedObject &o)
{
    w.line(QLatin1String(";;Roomobject "), o.instance);
    w.line(o.source);
    w.line(o.position.x);
    w.line(o.position.y);
    w.line(o.state);
    w.line(int(o.viewstyle));
    w.line(o.viewpoint);
}

PlacedObject readPlacedObjectHead(PartReader &r)
{
    PlacedObject o;
    // Position 14 is the first character after the 13-character ";;Roomobject " prefix that
    // writePlacedObjectHead writes.
    o.instance = PartReader::text(fromPosition(r.nextRaw(), 14));
    o.source = r.nextShared();
    o.position.x = r.nextInt();
    o.position.y = r.nextInt();
    o.state = quint8(r.nextInt());
    o.viewstyle = ViewStyle(quint8(r.nextInt()));
    o.viewpoint = r.nextInt();
    // This default is twice the viewpoint, computed in 64 bits and then clamped to int. Example:
    // viewpoint 40 gives 80. readRoomObject overwrites it for files of version 25 and later.
    o.middleplus = saturatedInt(2 * qint64(o.viewpoint));
    return o;
}

void writePart2(const Project &p, PartWriter &w)
{
    // The blocks must come in this order: mouse cursor, items, objects, characters, placed
    // characters, rooms. The reader resolves placed characters and placed objects only against
    // definitions it has already read.
    w.line(kPart23Header);
    w.line("");

    // Cursor states have no header line, so the reader relies on exactly this field count and
    // order for each state.
    const MouseCursor &m = p.mousecursor;
    for (int s = 1; s <= kMouseStates; ++s) {
        for (int f = 1; f <= kMouseFrames; ++f)
            w.line(m.frame[s][f]);
        w.line(m.commands[s]);
        w.line(m.animspeed[s]);
        w.line(m.clickpoint[s].x);
        w.line(m.clickpoint[s].y);
        w.line(m.itempoint[s].x);
        w.line(m.itempoint[s].y);
    }

    p.items.forEachUsed([&](int, const ItemDefinition &it) {
        w.line(QLatin1String("//Item "), it.name);
        for (int s = 1; s <= kItemStates; ++s) {
            for (int f = 1; f <= kItemFrames; ++f) {
                // Each item frame is one line, "picture;script". The picture is not escaped, while
                // the script is.
                w.add(it.frame[s][f][1]).add(';');
                if (!it.frame[s][f][2].isEmpty())
                    w.add(frameScript(it.frame[s][f][2]));
                w.endLine();
            }
            w.line(it.animspeed[s]);
        }
    });

    p.objects.forEachUsed([&](int, const ObjectDefinition &o) {
        w.line(QLatin1String("//Object "), o.name);
        w.line(o.width);
        // Height and pivot share one line. A reader of an older line without pivot fields centres
        // the pivot.
        w.line(QString::number(o.height) + u';' + QString::number(o.pivot.x) + u';'
               + QString::number(o.pivot.y));
        w.boolLine(o.drawadd);
        writeObjectStates(w, o);
    });

    p.characters.forEachUsed([&](int, const CharacterDefinition &c) {
        w.line(QLatin1String("//Character "), c.name);
        // The colour is written through colorValue, so it round-trips through the nextInt read in
        // readCharacter.
        w.line(colorValue(c.textcolor));
        w.line(c.walkspeed);
        w.boolLine(c.dontzoom);
        w.boolLine(c.useleft);
        w.boolLine(c.memres);
        w.boolLine(c.ghost);
        w.line(c.walksound);
        // This line is read back only by files of version 20 and later.
        w.line(extraNamesLine(c));
        w.line(c.selfont);
        w.line(c.charzoom);
        writeCharacterActions(w, c);
    });

    p.roomChars.forEachUsed([&](int, const PlacedCharacter &rc) {
        w.line(QLatin1String("//Rcharacter "), rc.instance);
        w.line(rc.source);
        w.line(rc.iswhere);
        w.line(rc.position.x);
        w.line(rc.position.y);
        w.line(rc.startdirection);
        w.boolLine(rc.moveable);
        w.boolLine(rc.locked);
    });

    p.rooms.forEachUsed([&](int, const Room &r) {
        writeRoomHead(w, r);
        w.boolLine(r.doubleWalkmap);
        // The light is stored in blue, green, red order, matching the reads in readRoom.
        w.line(QString::number(r.light.blue) + u';' + QString::number(r.light.green) + u';'
               + QString::number(r.light.red));
        for (const EffectShape &s : r.fxshape)
            writeShapeLines(w, s);
        w.boolLine(r.has_itemmap);
        // The item spacing becomes the seventh field of the item map line.
        w.line(itemMapFields(r) + u';' + QString::number(r.itemspacing));
        w.asciiLine(walkmapLine(r.walkmap));
        // Placed objects follow their room directly, each starting with ";;Roomobject ". The room
        // reader keeps consuming them while that prefix comes next.
        r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
            writePlacedObjectHead(w, o);
            w.line(o.middleplus);
            w.boolLine(o.locked);
        });
    });
}

// ---- Reader -----------------------------------------------------------------

namespace {

class Part2Reader
{
public:
    // The version decides which optional lines exist. It is a double because the zoom line depends
    // on version 4.5.
    Part2Reader(Project &p, PartReader &r, double version)
        : m_project(p)
        , m_reader(r)
        , m_version(version)
    {
    }

    void run()
    {
        m_reader.skip(); // header
        m_reader.skip(); // empty line
        readMouse();
        while (!m_reader.atEnd()) {
            // The line is only peeked, so each block reader consumes its own header line.
            const QByteArrayView l = m_reader.peekRaw();
            // "//Room" and "//Rcharacter" share the "//R" prefix, but neither is a prefix of the
            // other, so the order of these tests does not change which block is picked.
            if (l.startsWith("//Item"))
                readItem();
            else if (l.startsWith("//Object"))
                readObject();
            else if (l.startsWith("//Character"))
                readCharacter();
            else if (l.startsWith("//Rcharacter"))
                readRoomChar();
            else if (l.startsWith("//Room"))
                readRoom();
            else if (l.isEmpty())
                m_reader.skip();
            else {
                m_reader.skip();
                m_reader.fail(uiText(UiText::OpensNoBlock).arg(PartReader::text(l)));
            }
        }
    }

private:
    // The n-th block of a kind fills slot n; more blocks than slots is damage.
    int nextSlot(int &counter, int capacity, const QString &what)
    {
        // The counter also counts nameless blocks. If the third "//Item" has no name, slot 3 stays
        // unfilled and the next item goes to slot 4.
        if (++counter > capacity)
            m_reader.fail(uiText(UiText::MoreThan).arg(capacity).arg(what));
        return counter;
    }

    void readMouse()
    {
        MouseCursor &m = m_project.mousecursor;
        for (int s = 1; s <= kMouseStates; ++s) {
            for (int f = 1; f <= kMouseFrames; ++f)
                m.frame[s][f] = m_reader.next();
            m.commands[s] = quint8(m_reader.nextInt());
            m.animspeed[s] = quint8(m_reader.nextInt());
            m.clickpoint[s].x = m_reader.nextInt();
            m.clickpoint[s].y = m_reader.nextInt();
            // Files before version 26 have no item-point lines, so those points keep their current
            // values.
            if (m_version >= 26) {
                m.itempoint[s].x = m_reader.nextInt();
                m.itempoint[s].y = m_reader.nextInt();
            }
        }
    }

    void readItem()
    {
        // Position 8 is the first character after the "//Item " prefix.
        const QString name = PartReader::text(fromPosition(m_reader.nextRaw(), 8));
        const int slot = nextSlot(m_items, kItems, uiText(UiText::Items_1117));
        ItemDefinition scratch;
        // A nameless block is still read in full, into a local scratch object that is then thrown
        // away, so the reader stays aligned with the lines that follow.
        ItemDefinition *it = name.isEmpty() ? &scratch : m_project.items.fill(slot, name);
        // Files before version 22 store only the first item state.
        const int states = m_version >= 22 ? kItemStates : 1;
        for (int s = 1; s <= states; ++s) {
            for (int f = 1; f <= kItemFrames; ++f) {
                const LineFields fl(m_reader.nextRaw());
                QString picture = PartReader::text(fl[1]);
                QString line = readFrameScript(fl[2]);
                // Only frames with a picture or a script are stored.
                if (!picture.isEmpty() || !line.isEmpty()) {
                    it->frame[s][f][1] = std::move(picture);
                    it->frame[s][f][2] = std::move(line);
                }
            }
            it->animspeed[s] = quint8(m_reader.nextInt());
        }
        if (!name.isEmpty())
            m_project.keywordLists.add(KwItems, name);
    }

    void readObject()
    {
        const QString name = PartReader::text(fromPosition(m_reader.nextRaw(), 10));
        const int slot = nextSlot(m_objects, kObjects, uiText(UiText::Objects_1118));
        ObjectDefinition scratch;
        ObjectDefinition *o = name.isEmpty() ? &scratch : m_project.objects.fill(slot, name);
        o->width = quint16(m_reader.nextInt());
        const LineFields size(m_reader.nextRaw());
        o->height = quint16(m_reader.toInt(size[1]));
        // Missing pivot fields default to the middle, using integer division. Width 64 and height
        // 31 give a pivot of (32, 15).
        o->pivot.x = size[2].isEmpty() ? o->width / 2 : m_reader.toInt(size[2]);
        o->pivot.y = size[3].isEmpty() ? o->height / 2 : m_reader.toInt(size[3]);
        o->drawadd = m_reader.nextBool();
        readObjectStates(m_reader, *o);
    }

    void readCharacter()
    {
        const QString name = PartReader::text(fromPosition(m_reader.nextRaw(), 13));
        const int slot = nextSlot(m_characters, kCharacters, uiText(UiText::Characters));
        CharacterDefinition scratch;
        CharacterDefinition *c = name.isEmpty() ? &scratch : m_project.characters.fill(slot, name);
        c->textcolor = TColor(m_reader.nextInt());
        c->walkspeed = quint8(m_reader.nextInt());
        // Each optional line is read only from the version that added it. Fields of older files
        // keep the values the definition already had.
        if (m_version >= 8) {
            c->dontzoom = m_reader.nextBool();
            c->useleft = m_reader.nextBool();
        }
        if (m_version >= 12)
            c->memres = m_reader.nextBool();
        if (m_version >= 21)
            c->ghost = m_reader.nextBool();
        if (m_version >= 8) {
            c->walksound = m_reader.next();
            // For versions 8 to 19 the default names stay. From version 20 they are replaced by
            // the stored line, where any empty field becomes "Extra n", even for n of 17 or more.
            defaultExtraNames(*c);
        }
        if (m_version >= 20) {
            const LineFields fl(m_reader.nextRaw());
            for (int n = 1; n <= kExtraActions; ++n) {
                c->extranames[n] =
                    fl[n].isEmpty() ? QStringLiteral("Extra %1").arg(n) : PartReader::text(fl[n]);
            }
        }
        c->selfont = m_version >= 8 ? m_reader.nextInt() : 0;
        c->charzoom = m_version >= 9 ? m_reader.nextInt() : 100;
        readCharacterActions(m_reader, *c);
    }

    void readRoomChar()
    {
        PlacedCharacter rc;
        rc.instance = PartReader::text(fromPosition(m_reader.nextRaw(), 14));
        rc.source = m_reader.nextShared();
        rc.iswhere = m_reader.next();
        rc.position.x = m_reader.nextInt();
        rc.position.y = m_reader.nextInt();
        rc.startdirection = quint8(m_reader.nextInt());
        rc.moveable = m_reader.nextBool();
        rc.locked = m_reader.nextBool();
        // A placement of a character that does not exist is dropped and its
        // slot goes to the next one; only used slots can match.
        if (rc.instance.isEmpty() || m_project.characters.findFirst(rc.source) == 0)
            return;
        // Unlike items, the counter advances only for kept placements, so dropped ones leave no
        // gap in the slots.
        m_project.roomChars.fill(
            nextSlot(m_roomChars, kRoomChars, uiText(UiText::PlacedCharacters)), rc);
        m_project.keywordLists.add(KwPlacedCharacters, rc.instance);
    }

    void readWalkmap(WalkMap &map)
    {
        const QByteArrayView line = m_reader.nextRaw();
        const int cells = walkmapCellsIn(line);
        // The length is checked before reading. readWalkmapLine on its own would just stop early
        // and leave the rest blocked.
        if (line.size() < qsizetype(cells) * 2)
            m_reader.fail(
                uiText(UiText::WalkmapHoldsCharactersInsteadOf).arg(line.size()).arg(cells * 2));
        readWalkmapLine(line, map);
    }

    void readRoom()
    {
        const QString name = PartReader::text(fromPosition(m_reader.nextRaw(), 8));
        const int slot = nextSlot(m_rooms, kRooms, uiText(UiText::Rooms_1121));
        Room scratch;
        Room *room = name.isEmpty() ? &scratch : m_project.rooms.fill(slot, name);
        readRoomHead(m_reader, *room, m_version >= 4.5);
        // The camera start snaps down to whole walkmap cells.
        const int cell = qMax(1, m_project.walkCell);
        // Integer division truncates toward zero. With a cell of 8, x 37 becomes 32 and x -37
        // becomes -32. The qMax above keeps the divisor at least 1.
        room->position.x = room->position.x / cell * cell;
        room->position.y = room->position.y / cell * cell;
        if (m_version >= 19)
            room->doubleWalkmap = m_reader.nextBool();
        // Files before version 23 get a default-constructed light.
        if (m_version >= 23) {
            const LineFields rgb(m_reader.nextRaw());
            room->light.blue = quint8(m_reader.toInt(rgb[1]));
            room->light.green = quint8(m_reader.toInt(rgb[2]));
            room->light.red = quint8(m_reader.toInt(rgb[3]));
        } else {
            room->light = RgbColor();
        }
        // Every shape is reset first, so files before version 18 get three default squares. The
        // drag centre is always recomputed from the corners.
        for (int s = 1; s <= 3; ++s) {
            EffectShape &fx = room->fxshape[s];
            resetShape(fx, s);
            if (m_version >= 18)
                readShapeLines(m_reader, fx);
            fx.dragCentre = shapeCentre(fx.corners);
        }
        room->has_itemmap = m_reader.nextBool();
        const LineFields im(m_reader.nextRaw());
        readItemMapFields(m_reader, im, *room);
        // A missing seventh field means a spacing of 10.
        room->itemspacing = im[7].isEmpty() ? 10 : m_reader.toInt(im[7]);
        readWalkmap(room->walkmap);
        if (!name.isEmpty())
            m_project.keywordLists.add(KwRooms, name);

        int placed = 0;
        // The placed counter is local to each room, so the kRoomObjects limit applies per room.
        // For a nameless room, keep is false, so its objects are read and dropped.
        while (m_reader.peekStartsWith(";;Roomobject"))
            readRoomObject(*room, placed, !name.isEmpty());
    }

    void readRoomObject(Room &room, int &placed, bool keep)
    {
        // The whole block is read before any check, so a dropped placement still consumes all of
        // its lines.
        PlacedObject o = readPlacedObjectHead(m_reader);
        if (m_version >= 25)
            o.middleplus = m_reader.nextInt();
        o.locked = m_reader.nextBool();
        // The source must name a used object definition. Objects come before rooms in the file, so
        // their definitions are already loaded at this point.
        if (!keep || o.instance.isEmpty() || m_project.objects.findFirst(o.source) == 0)
            return;
        room.placedObjects.fill(
            nextSlot(placed, kRoomObjects, uiText(UiText::PlacedObjectsInOneRoom)), o);
        m_project.keywordLists.add(KwPlacedObjects, o.instance);
    }

    Project &m_project;
    PartReader &m_reader;
    double m_version;
    // These are the per-kind block counters used by nextSlot. Placed objects are counted
    // separately for each room inside readRoom.
    int m_items = 0, m_objects = 0, m_characters = 0, m_roomChars = 0, m_rooms = 0;
};

} // namespace

void readPart2(Project &project, PartReader &reader, double version)
{
    // The reader lives only for this call and holds references to the project and the part reader.
    Part2Reader(project, reader, version).run();
}

} // namespace bramblet
