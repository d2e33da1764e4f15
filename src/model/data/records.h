#pragma once

#include "model/data/slottable.h"

#include <QHash>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace bramblet {

using TColor = quint32; // 0x00BBGGRR, converted to QColor only where it is drawn

// A script: "no list" and "an empty list" are different states (an owner
// without a script block versus one with an empty block).
using Script = std::optional<QStringList>;

// The lines of a script; an owner without a script block reads as empty.
inline const QStringList &scriptLines(const Script &s)
{
    static const QStringList none;
    return s ? *s : none;
}

struct TPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const TPoint &) const = default;
};

// left/top/right/bottom keep their stored meaning; right and bottom can be
// counts (the inventory field), so this is not a QRect.
struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TRect &) const = default;
};

struct Rframe
{
    QString image1;
    QString image2;
    QString skriptzeile;
    int x1 = 0, y1 = 0;
    int x2 = 0, y2 = 0;
    bool operator==(const Rframe &) const = default;
};

inline constexpr int kObjStates = 10;
inline constexpr int kObjFrames = 30;
inline constexpr int kCharActions = 36;
inline constexpr int kCharFrames = 30;
inline constexpr int kItemStates = 10;
inline constexpr int kItemFrames = 25;
inline constexpr int kMouseStates = 10;
inline constexpr int kMouseFrames = 25;
inline constexpr int kExtraActions = 20;

struct Robj
{
    QString name;
    Array1<Array1<Rframe, kObjFrames>, kObjStates> frame;
    quint8 stat = 0;
    Array1<quint8, kObjStates> animspeed;
    quint16 width = 0;
    TPoint pivot;
    quint16 height = 0;
    bool drawadd = false;
    Robj()
    {
        for (auto &s : animspeed)
            s = 20;
    }
};

struct Rcharacter
{
    QString name;
    Array1<Array1<Rframe, kCharFrames>, kCharActions> frame;
    quint8 aktion = 0;
    Array1<QString, kExtraActions> extranames;
    Array1<quint8, kCharActions> animspeed;
    Array1<quint16, kCharActions> width;
    Array1<quint16, kCharActions> height;
    TColor textcolor = 0;
    Array1<TPoint, kCharActions> middle;
    quint8 walkspeed = 0;
    bool dontzoom = false;
    bool useleft = false;
    bool memres = false;
    bool ghost = false;
    int charzoom = 100;
    QString walksound;
    int selfont = 0;
};

struct Rcopychar
{
    bool full = false;
    Array1<Rframe, kCharFrames> frames;
    int width = 0, height = 0;
    TPoint middle;
    int animspeed = 0;
};

struct RItem
{
    QString name;
    Array1<quint8, kItemStates> animspeed;
    int zustand = 0;
    // [state][frame][1] picture name, [2] script line
    Array1<Array1<Array1<QString, 2>, kItemFrames>, kItemStates> frame;
    Script skript;
    RItem()
    {
        for (auto &s : animspeed)
            s = 20;
    }
};

struct Rmouse
{
    Array1<Array1<QString, kMouseFrames>, kMouseStates> frame;
    Array1<quint8, kMouseStates> commands;
    Array1<quint8, kMouseStates> animspeed;
    Array1<TPoint, kMouseStates> clickpoint;
    Array1<TPoint, kMouseStates> itempoint;
    bool usewheel = false;
};

struct Rroomobj
{
    int viewpoint = 0;
    int middleplus = 0;
    bool locked = false;
    quint8 viewstyle = 0;
    Script skript;
    QString source;
    QString instance;
    TPoint position;
    quint8 zustand = 0;
};

struct Rroomchar
{
    QString source;
    QString instance;
    QString iswhere;
    TPoint position;
    quint8 startdirection = 0;
    bool moveable = false;
    bool locked = false;
    Script skript;
};

struct Rfxshape
{
    bool active = false;
    bool useroompos = false;
    int style = 0;
    QString roomname;
    int middle = 15;
    TPoint ziehmitte;
    TPoint mirrorview{-10, -7};
    int strength = 0;
    Array1<TPoint, 4> ecken;
};

struct Rrgb
{
    quint8 r = 255, g = 255, b = 255;
    bool operator==(const Rrgb &) const = default;
};

inline constexpr int kWalkColumns = 192; // columns 1..192 are stored, 0 exists
inline constexpr int kWalkRows = 98;     // rows 0..98 exist, 1..96 are stored
inline constexpr int kWalkStoredRows = 96;

// The walkmap of one room, cells [0..192][0..98]. Flags are packed per cell
// and scripts kept only for the few cells that have one, so a thousand rooms
// of full maps stay small.
class WalkMap
{
public:
    static constexpr int width = kWalkColumns + 1;
    static constexpr int height = kWalkRows + 1;

    WalkMap() : m_blocked(size_t(width * height), 1) {}

    static bool inRange(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

    bool blocked(int x, int y) const { return inRange(x, y) && m_blocked[cell(x, y)] != 0; }
    void setBlocked(int x, int y, bool b)
    {
        if (inRange(x, y))
            m_blocked[cell(x, y)] = b ? 1 : 0;
    }
    void setAllBlocked(bool b) { std::fill(m_blocked.begin(), m_blocked.end(), b ? 1 : 0); }

    // A cell outside the map has no script: its key would be that of
    // another cell.
    bool hasScript(int x, int y) const { return inRange(x, y) && m_scripts.contains(key(x, y)); }
    // The cell's script, or nullptr when the cell has none.
    QStringList *script(int x, int y)
    {
        if (!inRange(x, y))
            return nullptr;
        auto it = m_scripts.find(key(x, y));
        return it == m_scripts.end() ? nullptr : &it.value();
    }
    const QStringList *script(int x, int y) const
    {
        if (!inRange(x, y))
            return nullptr;
        auto it = m_scripts.constFind(key(x, y));
        return it == m_scripts.constEnd() ? nullptr : &it.value();
    }
    // Gives the cell a script (hasScript becomes true). A cell outside the
    // map keeps none; the list returned then belongs to no cell.
    QStringList &setScript(int x, int y, const QStringList &lines = {})
    {
        if (!inRange(x, y)) {
            static thread_local QStringList stray;
            return stray = lines;
        }
        return m_scripts[key(x, y)] = lines;
    }
    void clearScript(int x, int y)
    {
        if (inRange(x, y))
            m_scripts.remove(key(x, y));
    }
    void clearAllScripts() { m_scripts.clear(); }
    int scriptCount() const { return int(m_scripts.size()); }
    // Cells with a script, ordered column by column, row by row.
    std::vector<TPoint> scriptCells() const;
    // The same, limited to columns 1..192 and rows 1..96: the cells a
    // project file keeps and the scripts a build sees.
    std::vector<TPoint> storedScriptCells() const
    {
        std::vector<TPoint> cells = scriptCells();
        std::erase_if(cells, [](const TPoint &c) {
            return c.x < 1 || c.x > kWalkColumns || c.y < 1 || c.y > kWalkStoredRows;
        });
        return cells;
    }

private:
    static size_t cell(int x, int y) { return size_t(x * height + y); }
    static int key(int x, int y) { return x * height + y; }
    std::vector<quint8> m_blocked;
    QHash<int, QStringList> m_scripts;
};

inline constexpr int kRoomObjects = 255;

struct Rroom
{
    QString name;
    int width = 0, height = 0;
    TPoint position;
    int deepline1 = 5, deepline2 = 10;
    int zoomfactor = 3;
    QString mainimage;
    QString paraimage;
    WalkMap walkmap;
    SlotTable<Rroomobj, kRoomObjects, &Rroomobj::instance> objekt;
    bool doppelwalkmap = false;
    bool has_itemmap = false;
    TRect itemmap;
    double itemwidth = 1.0, itemheight = 1.0;
    int itemspacing = 10;
    Script skript;
    Array1<Rfxshape, 3> fxshape;
    Rrgb light;
};

struct RFont
{
    QString name;
    bool bold = false, italic = false;
    int size = 0;
    int spacing = 0;
    int style = 0;
    int schatten = 0;
    int fill = 0;
    int fading = 0;
    quint16 charset = 0;
};

struct Rdsp
{
    QString name;
    int typ = 1;
    Array1<Array1<int, 6>, 6> werte;
};

struct RLang
{
    QStringList speech, voicespeech, offspeech, voiceoffspeech, showinfo, textout, setstring,
        row, kommandos;
    QString name;

    // The nine lists in file order.
    std::array<QStringList *, 9> lists()
    {
        return {&speech, &voicespeech, &offspeech, &voiceoffspeech, &showinfo,
                &textout, &setstring, &row, &kommandos};
    }
    std::array<const QStringList *, 9> lists() const
    {
        return {&speech, &voicespeech, &offspeech, &voiceoffspeech, &showinfo,
                &textout, &setstring, &row, &kommandos};
    }
    void clearLists()
    {
        for (QStringList *l : lists())
            l->clear();
    }
};

struct Rcutscene
{
    QString name;
    Script skript;
};

struct RecentScript
{
    QString key, caption, topLine;
};

inline constexpr int kItems = 1000;
inline constexpr int kObjects = 3000;
inline constexpr int kCharacters = 300;
inline constexpr int kCutscenes = 5000;
inline constexpr int kRooms = 1000;
inline constexpr int kRoomChars = 300;
inline constexpr int kLanguages = 10; // 1..10, element 0 holds the originals
inline constexpr int kFonts = 99;
inline constexpr int kDspEffects = 25;
inline constexpr int kMediaEntries = 15000;
inline constexpr int kKeywordLists = 20;
inline constexpr int kRecentScripts = 5;

using ItemTable = SlotTable<RItem, kItems, &RItem::name>;
using ObjectTable = SlotTable<Robj, kObjects, &Robj::name>;
using CharacterTable = SlotTable<Rcharacter, kCharacters, &Rcharacter::name>;
using CutsceneTable = SlotTable<Rcutscene, kCutscenes, &Rcutscene::name>;
using RoomTable = SlotTable<Rroom, kRooms, &Rroom::name>;
using RoomCharTable = SlotTable<Rroomchar, kRoomChars, &Rroomchar::instance>;
using FontTable = SlotTable<RFont, kFonts, &RFont::name>;
using RoomObjectTable = SlotTable<Rroomobj, kRoomObjects, &Rroomobj::instance>;

} // namespace bramblet

namespace bramblet {

// One media pool entry: the lower-case name the scripts use and the full path
// of the source file, which stays where it is.
struct MediaEntry
{
    QString namen;
    QString folder;
};
using MediaPool = SlotTable<MediaEntry, kMediaEntries, &MediaEntry::namen>;

// Media kinds as the pools and the media tree number them.
enum class MediaKind { Images = 0, Music = 1, Sounds = 2, Videos = 3 };

} // namespace bramblet
