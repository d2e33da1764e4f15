/*
 * Implements one FrameAdapter per frame editor kind, so a single editor core can read and write
 * the animations of objects, characters, items and the mouse cursor in a Project; makeFrameAdapter
 * picks the adapter from the kind. Each adapter maps an (element, state, frame) triple onto its
 * own storage. Objects and characters hold whole AnimationFrames. Items hold only a picture and a
 * script line per frame, and the cursor holds only a picture and ignores the element. Every
 * setSpeed stores through storedSpeed, and only the character and cursor adapters copy data beyond
 * frames and speed when a state is copied.
 */
#include "editors/core/frames/frameadapter.h"

#include "model/data/project.h"

#include <algorithm>

namespace bramblet {

namespace {

template<typename Table>
int findExact(const Table &table, const QString &name)
{
    // An empty name is never looked up and gives -1. Otherwise any findFirst result of 0 or below
    // also gives -1, so only a positive slot comes back: a result of 3 returns 3, and 0 returns
    // -1.
    const int slot = name.isEmpty() ? 0 : table.findFirst(name);
    return slot > 0 ? slot : -1;
}

quint8 storedSpeed(int speed)
{
    // The value is clamped before the narrowing cast, so it never wraps in the quint8: 250 is
    // stored as 100, and 0 or -5 is stored as 1.
    return quint8(std::clamp(speed, 1, 100));
}

class ObjectAdapter : public FrameAdapter
{
public:
    FrameEditorKind kind() const override { return FrameEditorKind::Object; }
    int stateCount() const override { return kObjStates; }
    int frameCount() const override { return kObjFrames; }
    bool twoPictures() const override { return true; }
    bool hasScriptLines() const override { return true; }
    QString imagePrefix() const override { return QStringLiteral("obj"); }
    std::optional<HandoverSlot> handoverSlot() const override { return HandoverSlot::Object; }
    bool exists(const Project &p, int e) const override { return p.objects.isUsed(e); }
    int find(const Project &p, const QString &n) const override { return findExact(p.objects, n); }
    QString name(const Project &p, int e) const override { return p.objects.key(e); }
    AnimationFrame frame(const Project &p, int e, int s, int f) const override
    {
        return p.objects.at(e).frame[s][f];
    }
    void setFrame(Project &p, int e, int s, int f, const AnimationFrame &v) const override
    {
        p.objects.at(e).frame[s][f] = v;
    }
    int speed(const Project &p, int e, int s) const override { return p.objects.at(e).animspeed[s]; }
    void setSpeed(Project &p, int e, int s, int v) const override { p.objects.at(e).animspeed[s] = storedSpeed(v); }
    std::optional<ElementKind> elementKind() const override { return ElementKind::Object; }
};

class CharacterAdapter : public FrameAdapter
{
public:
    FrameEditorKind kind() const override { return FrameEditorKind::Character; }
    int stateCount() const override { return kCharActions; }
    int frameCount() const override { return kCharFrames; }
    bool twoPictures() const override { return true; }
    bool hasScriptLines() const override { return true; }
    QString imagePrefix() const override { return QStringLiteral("cha"); }
    std::optional<HandoverSlot> handoverSlot() const override { return HandoverSlot::Character; }
    bool exists(const Project &p, int e) const override { return p.characters.isUsed(e); }
    int find(const Project &p, const QString &n) const override { return findExact(p.characters, n); }
    QString name(const Project &p, int e) const override { return p.characters.key(e); }
    AnimationFrame frame(const Project &p, int e, int s, int f) const override
    {
        return p.characters.at(e).frame[s][f];
    }
    void setFrame(Project &p, int e, int s, int f, const AnimationFrame &v) const override
    {
        p.characters.at(e).frame[s][f] = v;
    }
    int speed(const Project &p, int e, int s) const override { return p.characters.at(e).animspeed[s]; }
    void setSpeed(Project &p, int e, int s, int v) const override
    {
        p.characters.at(e).animspeed[s] = storedSpeed(v);
    }
    // Only the action's width, height and middle are copied here; the core copies the frames and
    // the speed itself before it calls this.
    void copyStateExtras(Project &p, int e, int from, int to) const override
    {
        CharacterDefinition &c = p.characters.at(e);
        c.width[to] = c.width[from];
        c.height[to] = c.height[from];
        c.middle[to] = c.middle[from];
    }
    std::optional<ElementKind> elementKind() const override { return ElementKind::Character; }
};

class ItemAdapter : public FrameAdapter
{
public:
    FrameEditorKind kind() const override { return FrameEditorKind::Item; }
    int stateCount() const override { return kItemStates; }
    int frameCount() const override { return kItemFrames; }
    bool twoPictures() const override { return false; }
    bool hasScriptLines() const override { return true; }
    QString imagePrefix() const override { return QStringLiteral("ite"); }
    std::optional<HandoverSlot> handoverSlot() const override { return HandoverSlot::Item; }
    bool exists(const Project &p, int e) const override { return p.items.isUsed(e); }
    int find(const Project &p, const QString &n) const override { return findExact(p.items, n); }
    QString name(const Project &p, int e) const override { return p.items.key(e); }
    AnimationFrame frame(const Project &p, int e, int s, int f) const override
    {
        // Item frames are arrays in which index 1 holds the picture and index 2 the script line.
        // The returned frame leaves image2 and the offsets at their defaults.
        AnimationFrame out;
        out.image1 = p.items.at(e).frame[s][f][1];
        out.scriptLine = p.items.at(e).frame[s][f][2];
        return out;
    }
    void setFrame(Project &p, int e, int s, int f, const AnimationFrame &v) const override
    {
        // Only the picture and the script line are written, so any image2 or offsets in `v` are
        // dropped.
        p.items.at(e).frame[s][f][1] = v.image1;
        p.items.at(e).frame[s][f][2] = v.scriptLine;
    }
    int speed(const Project &p, int e, int s) const override { return p.items.at(e).animspeed[s]; }
    void setSpeed(Project &p, int e, int s, int v) const override { p.items.at(e).animspeed[s] = storedSpeed(v); }
    std::optional<ElementKind> elementKind() const override { return ElementKind::Item; }
};

class CursorAdapter : public FrameAdapter
{
public:
    FrameEditorKind kind() const override { return FrameEditorKind::Cursor; }
    int stateCount() const override { return kMouseStates; }
    int frameCount() const override { return kMouseFrames; }
    bool twoPictures() const override { return false; }
    bool hasScriptLines() const override { return false; }
    QString imagePrefix() const override { return QStringLiteral("mou"); }
    std::optional<HandoverSlot> handoverSlot() const override { return std::nullopt; }
    // The cursor is the only element of its kind: slot 1 exists and no other slot does.
    bool exists(const Project &, int e) const override { return e == 1; }
    // Every name, the empty one included, resolves to slot 1, so a find never fails for the
    // cursor.
    int find(const Project &, const QString &) const override { return 1; }
    QString name(const Project &, int) const override { return {}; }
    AnimationFrame frame(const Project &p, int, int s, int f) const override
    {
        AnimationFrame out;
        // The cursor stores a bare picture name per state and frame; the other AnimationFrame
        // fields stay empty.
        out.image1 = p.mousecursor.frame[s][f];
        return out;
    }
    void setFrame(Project &p, int, int s, int f, const AnimationFrame &v) const override
    {
        p.mousecursor.frame[s][f] = v.image1;
    }
    int speed(const Project &p, int, int s) const override { return p.mousecursor.animspeed[s]; }
    void setSpeed(Project &p, int, int s, int v) const override { p.mousecursor.animspeed[s] = storedSpeed(v); }
    // The click point and the command go with the pictures; the item point
    // stays, and the walk and loading states keep their fixed commands.
    void copyStateExtras(Project &p, int, int from, int to) const override
    {
        MouseCursor &m = p.mousecursor;
        m.clickpoint[to] = m.clickpoint[from];
        if (to != 1 && to != kMouseStates)
            m.commands[to] = m.commands[from];
    }
    std::optional<ElementKind> elementKind() const override { return std::nullopt; }
};

} // namespace

// The caller owns the returned adapter.
std::unique_ptr<FrameAdapter> makeFrameAdapter(FrameEditorKind kind)
{
    switch (kind) {
    case FrameEditorKind::Cursor:
        return std::make_unique<CursorAdapter>();
    case FrameEditorKind::Item:
        return std::make_unique<ItemAdapter>();
    case FrameEditorKind::Object:
        return std::make_unique<ObjectAdapter>();
    case FrameEditorKind::Character:
        return std::make_unique<CharacterAdapter>();
    }
    // Reached only for a value outside the four enumerators, and then the caller gets nullptr.
    return nullptr;
}

} // namespace bramblet
