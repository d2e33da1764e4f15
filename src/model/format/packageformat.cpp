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

QString extraNamesLine(const CharacterDefinition &c)
{
    QString line;
    for (const QString &e : c.extranames)
        line += e + u';';
    return line;
}

void defaultExtraNames(CharacterDefinition &c)
{
    for (int n = 1; n <= 16; ++n)
        c.extranames[n] = QStringLiteral("Extra %1").arg(n);
    for (int n = 17; n <= kExtraActions; ++n)
        c.extranames[n] = uiText(410 + n - 17);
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
    w.line(QLatin1String("//Character "), c.name);
    w.line(qint64(qint32(c.textcolor)));
    w.line(c.walkspeed);
    for (int a = 1; a <= kCharActions; ++a) {
        w.line(c.width[a]);
        w.line(c.height[a]);
        w.line(c.middle[a].x);
        w.line(c.middle[a].y);
        for (int f = 1; f <= kCharFrames; ++f)
            writeFrameLines(w, c.frame[a][f]);
        w.line(c.animspeed[a]);
    }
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
    for (int a = 1; a <= kCharActions; ++a) {
        c.width[a] = quint16(r.nextInt());
        c.height[a] = quint16(r.nextInt());
        c.middle[a].x = r.nextInt();
        c.middle[a].y = r.nextInt();
        for (int f = 1; f <= kCharFrames; ++f)
            readFrameLines(r, c.frame[a][f]);
        c.animspeed[a] = quint8(r.nextInt());
    }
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
    w.line(QLatin1String("doppelwm"), boolToStr(r.doubleWalkmap));
    w.line("fxshape");
    for (const EffectShape &s : r.fxshape)
        writeShapeLines(w, s);
    w.boolLine(r.has_itemmap);
    w.line(QString::number(r.itemmap.left) + u';' + QString::number(r.itemmap.top) + u';'
           + QString::number(r.itemmap.right) + u';' + QString::number(r.itemmap.bottom) + u';'
           + realToStr(r.itemwidth) + u';' + realToStr(r.itemheight));
    w.asciiLine(walkmapLine(r.walkmap));
    r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
        w.line(QLatin1String(";;Roomobject "), o.instance);
        w.line(o.source);
        w.line(o.position.x);
        w.line(o.position.y);
        w.line(o.state);
        w.line(o.viewstyle);
        w.line(o.viewpoint);
        w.boolLine(o.locked);
    });
    for (const ObjectDefinition *o : definitions) {
        w.line(QLatin1String("//Object "), o->name);
        w.line(o->width);
        w.line(o->height);
        w.boolLine(o->drawadd);
        for (int s = 1; s <= kObjStates; ++s) {
            for (int f = 1; f <= kObjFrames; ++f)
                writeFrameLines(w, o->frame[s][f]);
            w.line(o->animspeed[s]);
        }
    }
    return finished(w);
}

PackageText writeRoomScripts(const Room &r)
{
    PartWriter w(0);
    w.line(QLatin1String("//Room "), r.name);
    writeScriptLines(w, scriptLines(r.script));
    r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
        w.line(QLatin1String("//Object "), o.instance + u';' + r.name);
        writeScriptLines(w, scriptLines(o.script));
    });
    for (const TPoint &cell : r.walkmap.storedScriptCells()) {
        w.line(QLatin1String("//Walkmap #"), threeDigits(cell.x) + threeDigits(cell.y) + r.name);
        writeScriptLines(w, *r.walkmap.script(cell.x, cell.y));
    }
    return finished(w);
}

namespace {

// Packages before the fine grid stored 96 x 48 cells. A line shorter than
// its grid leaves the cells it does not reach blocked and without script.
void readPackageWalkmap(QByteArrayView line, WalkMap &map)
{
    map.setAllBlocked(true);
    map.clearAllScripts();
    const bool coarse = line.size() < 15001;
    const int cols = coarse ? kWalkColumns / 2 : kWalkColumns;
    const int rows = coarse ? kWalkStoredRows / 2 : kWalkStoredRows;
    qsizetype at = 0;
    for (int x = 1; x <= cols; ++x) {
        for (int y = 1; y <= rows; ++y, at += 2) {
            if (at + 1 >= line.size())
                return;
            map.setBlocked(x, y, line[at] == '1');
            if (line[at + 1] == '1')
                map.setScript(x, y);
        }
    }
}

} // namespace

RoomPackage readRoomDat(const QByteArray &data)
{
    PartReader r(data, 0);
    RoomPackage pkg;
    Room &room = pkg.room;
    r.skip(); // the header names the room as it was exported
    room.width = r.nextInt();
    room.height = r.nextInt();
    room.position.x = r.nextInt();
    room.position.y = r.nextInt();
    room.deepline1 = r.nextInt();
    room.deepline2 = r.nextInt();
    room.zoomfactor = r.nextInt();
    room.mainimage = r.next();
    room.paraimage = r.next();
    room.light = RgbColor();
    for (int s = 1; s <= 3; ++s)
        resetShape(room.fxshape[s], s);
    QByteArrayView line = r.nextRaw();
    if (line.startsWith("doppelwm")) {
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
    room.has_itemmap = r.toBool(line);
    const LineFields im(r.nextRaw());
    room.itemmap = { r.toInt(im[1]), r.toInt(im[2]), r.toInt(im[3]), r.toInt(im[4]) };
    room.itemwidth = im[5].isEmpty() ? 1.0 : r.toReal(im[5]);
    room.itemheight = im[6].isEmpty() ? 1.0 : r.toReal(im[6]);
    room.itemspacing = 10;
    readPackageWalkmap(r.nextRaw(), room.walkmap);

    int placed = 0;
    while (r.peekStartsWith(";;Roomobject")) {
        PlacedObject o;
        o.instance = PartReader::text(fromPosition(r.nextRaw(), 14));
        o.source = r.next();
        o.position.x = r.nextInt();
        o.position.y = r.nextInt();
        o.state = quint8(r.nextInt());
        o.viewstyle = quint8(r.nextInt());
        o.viewpoint = r.nextInt();
        o.middleplus = 2 * o.viewpoint;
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
        if (!header.startsWith("//Object"))
            r.fail(ownText(QStringLiteral("\"%1\" opens no block."),
                           QStringLiteral("\"%1\" beginnt keinen Block."))
                       .arg(PartReader::text(header)));
        ObjectDefinition o;
        o.name = PartReader::text(fromPosition(header, 10));
        o.width = quint16(r.nextInt());
        o.height = quint16(r.nextInt());
        o.pivot = { o.width / 2, o.height / 2 };
        o.drawadd = r.nextBool();
        for (int s = 1; s <= kObjStates; ++s) {
            for (int f = 1; f <= kObjFrames; ++f)
                readFrameLines(r, o.frame[s][f]);
            o.animspeed[s] = quint8(r.nextInt());
        }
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
            room.script = QStringList();
            target = &*room.script;
        } else if (line.startsWith(QLatin1String("//Object"))) {
            const QString instance = line.mid(9).section(u';', 0, 0);
            if (PlacedObject *o = room.placedObjects.get(room.placedObjects.findFirst(instance))) {
                o->script = QStringList();
                target = &*o->script;
            }
        } else if (line.startsWith(QLatin1String("//Walkmap"))) {
            // Whatever room the header names, the cells are the imported
            // room's: the package holds one room only.
            const TPoint c = walkmapHeaderCell(line);
            if (c.x < 1 || c.x > kWalkColumns || c.y < 1 || c.y > kWalkStoredRows)
                ++pkg.strayCellScripts;
            else if (QStringList *s = room.walkmap.script(c.x, c.y)) {
                s->clear();
                target = s;
            }
        }
    }
    if (!room.script)
        room.script = QStringList();
    room.placedObjects.forEachUsed([](int, PlacedObject &o) {
        if (!o.script)
            o.script = QStringList();
    });
}

} // namespace bramblet
