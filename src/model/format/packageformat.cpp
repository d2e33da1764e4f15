/*
 * Writes and reads the text members of the character and room exchange packages through PartWriter
 * and PartReader, reusing the shared helpers for frame, shape, walkmap and placed-object lines.
 * Each writer fills a fresh PartWriter and passes its bytes, together with its report of the first
 * character it could not encode, through finished. A room is read in two steps on one RoomPackage.
 * readRoomDat fills the room, its placements and the object definitions. readRoomScripts must come
 * after it, because it finds placed objects by instance name and writes into the walkmap's cell
 * scripts.
 */
#include "model/format/packageformat.h"

#include "base/text.h"
#include "model/format/projectparts.h"
#include "model/script/statements.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {

void addPicture(QStringList &names, const QString &name)
{
    if (!name.isEmpty())
        names << name;
}

PackageText finished(PartWriter &w)
{
    PackageText t;
    t.badLine = w.badLine();
    t.badChar = w.badChar();
    t.badText = w.badText();
    t.data = w.take();
    return t;
}

// The result is zero-padded to at least three digits, so cell (7, 12) becomes "007012" in a
// walkmap header.
QString threeDigits(int v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

} // namespace

QStringList characterPictures(const CharacterDefinition &c)
{
    QStringList names;
    for (int a = 1; a <= kCharActions; ++a) {
        for (int f = 1; f <= kCharFrames; ++f) {
            addPicture(names, c.frame[a][f].image1);
            addPicture(names, c.frame[a][f].image2);
        }
    }
    return names;
}

QStringList objectPictures(const ObjectDefinition &o)
{
    QStringList names;
    for (int s = 1; s <= kObjStates; ++s) {
        for (int f = 1; f <= kObjFrames; ++f) {
            addPicture(names, o.frame[s][f].image1);
            addPicture(names, o.frame[s][f].image2);
        }
    }
    return names;
}

// ---- Character --------------------------------------------------------------

PackageText writeCharacterDat(const CharacterDefinition &c)
{
    PartWriter w(0);
    // readCharacterDat skips this line, so the name here only labels the block.
    w.line(QLatin1String("//Character "), c.name);
    // The colour goes out as a signed 32-bit number, the same form part 1 of the project file uses
    // for its colours.
    w.line(qint64(qint32(c.textcolor)));
    w.line(c.walkspeed);
    writeCharacterActions(w, c);
    w.line(extraNamesLine(c));
    return finished(w);
}

CharacterDefinition readCharacterDat(const QByteArray &data)
{
    PartReader r(data, 0);
    CharacterDefinition c;
    r.skip(); // the header names the character as it was exported
    c.textcolor = TColor(r.nextInt());
    c.walkspeed = quint8(r.nextInt());
    readCharacterActions(r, c);
    // Anything the package does not carry is set to a new character's value. Extra action names
    // start from their defaults, and only the non-empty fields of an optional last line replace
    // them.
    c.walksound.clear();
    c.selfont = 0;
    c.useleft = c.dontzoom = false;
    c.charzoom = 100;
    defaultExtraNames(c);
    if (!r.atEnd()) {
        const LineFields fl(r.nextRaw());
        for (int n = 1; n <= kExtraActions; ++n) {
            if (!fl[n].isEmpty())
                c.extranames[n] = PartReader::text(fl[n]);
        }
    }
    return c;
}

PackageText writeImageList(const QStringList &paths)
{
    PartWriter w(0);
    for (const QString &p : paths)
        w.line(p);
    return finished(w);
}

// ---- Room -------------------------------------------------------------------

RoomObjectUse roomObjectDefinitions(const Project &p, const Room &room)
{
    RoomObjectUse use;
    QStringList seen;
    // Sources are compared ignoring ASCII case and kept in order of first use, so placements of
    // "Door" and then "door" yield one entry. That entry is looked up with the spelling met first.
    room.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
        for (const QString &s : seen) {
            if (asciiEqualsCI(s, o.source))
                return;
        }
        seen << o.source;
        if (const ObjectDefinition *def = p.objects.get(p.objects.findLast(o.source)))
            use.definitions << def;
        else
            use.missing << o.source;
    });
    return use;
}

PackageText writeRoomDat(const Room &r, const QList<const ObjectDefinition *> &definitions)
{
    PartWriter w(0);
    writeRoomHead(w, r);
    // The reader treats both the "doppelwm" line and the "fxshape" block as optional, so it can
    // also read packages written without them.
    w.line(QLatin1String("doppelwm"), boolToStr(r.doubleWalkmap));
    w.line("fxshape");
    for (const EffectShape &s : r.fxshape)
        writeShapeLines(w, s);
    w.boolLine(r.has_itemmap);
    w.line(itemMapFields(r));
    w.asciiLine(walkmapLine(r.walkmap));
    // Placements are written in slot order, each head followed by its locked flag. The reader
    // keeps collecting placements while the next line starts with ";;Roomobject".
    r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
        writePlacedObjectHead(w, o);
        w.boolLine(o.locked);
    });
    // The reader takes a definition's name from the 10th character of its header, which is the
    // first character after "//Object ".
    for (const ObjectDefinition *o : definitions) {
        w.line(QLatin1String("//Object "), o->name);
        w.line(o->width);
        w.line(o->height);
        w.boolLine(o->drawadd);
        writeObjectStates(w, *o);
    }
    return finished(w);
}

PackageText writeRoomScripts(const Room &r)
{
    PartWriter w(0);
    w.line(QLatin1String("//Room "), r.name);
    writeScriptLines(w, scriptLines(r.script));
    r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
        // The reader keeps only the text between "//Object " and the first ';', which is the
        // instance name.
        w.line(QLatin1String("//Object "), o.instance + u';' + r.name);
        writeScriptLines(w, scriptLines(o.script));
    });
    for (const TPoint &cell : r.walkmap.storedScriptCells()) {
        // Cell (5, 40) of room "Hall" gives "//Walkmap #005040Hall", the wide form that
        // walkmapHeaderCell recognises by the '#'.
        w.line(QLatin1String("//Walkmap #"), threeDigits(cell.x) + threeDigits(cell.y) + r.name);
        writeScriptLines(w, *r.walkmap.script(cell.x, cell.y));
    }
    return finished(w);
}

RoomPackage readRoomDat(const QByteArray &data)
{
    PartReader r(data, 0);
    RoomPackage pkg;
    Room &room = pkg.room;
    r.skip(); // the header names the room as it was exported
    readRoomHead(r, room, true);
    // Light and shapes are reset before the optional lines are read, so a package without an
    // fxshape block leaves the three default shapes in place.
    room.light = RgbColor();
    for (int s = 1; s <= 3; ++s)
        resetShape(room.fxshape[s], s);
    QByteArrayView line = r.nextRaw();
    if (line.startsWith("doppelwm")) {
        // The value is whatever follows the eight letters "doppelwm".
        room.doubleWalkmap = r.toBool(line.sliced(8));
        line = r.nextRaw();
    }
    if (line == "fxshape") {
        for (int s = 1; s <= 3; ++s)
            readShapeLines(r, room.fxshape[s]);
        line = r.nextRaw();
    }
    for (int s = 1; s <= 3; ++s)
        room.fxshape[s].dragCentre = shapeCentre(room.fxshape[s].corners);
    // Whichever line did not open an optional block is the itemmap flag.
    room.has_itemmap = r.toBool(line);
    const LineFields im(r.nextRaw());
    readItemMapFields(r, im, room);
    room.itemspacing = 10;
    // A line shorter than its grid leaves the cells it does not reach
    // blocked and without script.
    readWalkmapLine(r.nextRaw(), room.walkmap);

    // Placements with an empty instance name are consumed and dropped. Kept placements fill slots
    // 1, 2, … in file order, so the package's own slot numbers are lost. Each placement beyond
    // kRoomObjects is only counted.
    int placed = 0;
    while (r.peekStartsWith(";;Roomobject")) {
        PlacedObject o = readPlacedObjectHead(r);
        o.locked = r.nextBool();
        if (o.instance.isEmpty())
            continue;
        if (placed >= kRoomObjects) {
            ++pkg.surplusPlacements;
            continue;
        }
        room.placedObjects.fill(++placed, o);
    }

    while (!r.atEnd()) {
        const QByteArrayView header = r.nextRaw();
        if (header.isEmpty())
            continue;
        // Any non-empty line after the placements must open an object block; otherwise the reader
        // raises an error that quotes the line.
        if (!header.startsWith("//Object"))
            r.fail(uiText(UiText::OpensNoBlock).arg(PartReader::text(header)));
        ObjectDefinition o;
        o.name = PartReader::text(fromPosition(header, 10));
        o.width = quint16(r.nextInt());
        o.height = quint16(r.nextInt());
        // The pivot is the integer centre, so width 64 and height 31 give {32, 15}.
        o.pivot = { o.width / 2, o.height / 2 };
        o.drawadd = r.nextBool();
        readObjectStates(r, o);
        // A definition without a name is still read, which keeps the reader aligned on the
        // following block, but it is not kept.
        if (!o.name.isEmpty())
            pkg.objects << o;
    }
    return pkg;
}

namespace {

// A cell of "//Walkmap #cccrrr<room>" or, in older packages,
// "//Walkmap ccrr<room>"; {0, 0} when the digits are not digits.
TPoint walkmapHeaderCell(const QString &line)
{
    // Index 10 is the first character after "//Walkmap ". "//Walkmap #005040Hall" gives (5, 40),
    // and so does the older "//Walkmap 0540Hall".
    const bool wide = line.size() > 10 && line[10] == u'#';
    const int digits = wide ? 3 : 2;
    const QString rest = line.mid(wide ? 11 : 10);
    auto number = [&](int from) {
        const QString d = rest.mid(from, digits);
        if (d.size() != digits)
            return 0;
        for (QChar c : d) {
            if (c < u'0' || c > u'9')
                return 0;
        }
        return d.toInt();
    };
    return { number(0), number(digits) };
}

} // namespace

void readRoomScripts(const QByteArray &data, RoomPackage &pkg)
{
    PartReader r(data, 0);
    Room &room = pkg.room;
    // Lines before the first header have no target and are dropped. After a header that matches
    // nothing, lines go to stray, which is cleared at each header and never used.
    QStringList *target = nullptr;
    QStringList stray;
    while (!r.atEnd()) {
        const QString line = r.next();
        if (!line.startsWith(QLatin1String("//"))) {
            if (target)
                target->append(line);
            continue;
        }
        target = &stray;
        stray.clear();
        if (line.startsWith(QLatin1String("//Room"))) {
            // A second "//Room" block replaces the lines of the first, because the optional is
            // assigned again before target points into it.
            room.script = QStringList();
            target = &*room.script;
        } else if (line.startsWith(QLatin1String("//Object"))) {
            const QString instance = line.mid(9).section(u';', 0, 0);
            // An object block whose instance is not placed in the room falls through to stray.
            if (PlacedObject *o = room.placedObjects.get(room.placedObjects.findFirst(instance))) {
                o->script = QStringList();
                target = &*o->script;
            }
        } else if (line.startsWith(QLatin1String("//Walkmap"))) {
            // Whatever room the header names, the cells are the imported
            // room's: the package holds one room only.
            const TPoint c = walkmapHeaderCell(line);
            // Cells outside the map are counted. An in-range cell for which script() returns null
            // falls through to stray and is not counted.
            if (c.x < 1 || c.x > kWalkColumns || c.y < 1 || c.y > kWalkStoredRows)
                ++pkg.strayCellScripts;
            else if (QStringList *s = room.walkmap.script(c.x, c.y)) {
                // If the same cell has two blocks, only the later block is kept.
                s->clear();
                target = s;
            }
        }
    }
    // Owners with no block in the file get an empty list, so after reading every owner has a
    // script list.
    if (!room.script)
        room.script = QStringList();
    room.placedObjects.forEachUsed([](int, PlacedObject &o) {
        if (!o.script)
            o.script = QStringList();
    });
}

} // namespace bramblet
