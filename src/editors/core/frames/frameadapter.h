#pragma once

#include "model/data/elementkind.h"
#include "model/data/frame.h"
#include "model/document/handover.h"

#include <QString>
#include <memory>
#include <optional>

namespace bramblet {

struct Project;

// The four frame editors. They share one core; an adapter answers what
// differs between them.
enum class FrameEditorKind { Cursor, Item, Object, Character };

// What sets one frame editor's element apart: how many states (actions) and
// frames it has, what a frame holds, and how the element is found. Frames of
// every kind are read and written as AnimationFrame; a kind without a second
// picture, offsets or script line leaves those fields empty and ignores them.
// States and frames are 1-based; `element` is the slot (the cursor has the
// single element 1).
class FrameAdapter
{
public:
    virtual ~FrameAdapter() = default;

    virtual FrameEditorKind kind() const = 0;
    virtual int stateCount() const = 0;
    virtual int frameCount() const = 0;
    // Two pictures with offsets per frame (object, character).
    virtual bool twoPictures() const = 0;
    // A script line per frame (item, object, character).
    virtual bool hasScriptLines() const = 0;
    // The cached pictures' owner prefix ("mou", "ite", "obj", "cha").
    virtual QString imagePrefix() const = 0;
    // The hand-over string the editor listens to; none for the cursor.
    virtual std::optional<HandoverSlot> handoverSlot() const = 0;

    virtual bool exists(const Project &project, int element) const = 0;
    // The slot whose name equals `name` exactly, or -1.
    virtual int find(const Project &project, const QString &name) const = 0;
    virtual QString name(const Project &project, int element) const = 0;

    virtual AnimationFrame frame(const Project &project, int element, int state, int frame) const = 0;
    virtual void setFrame(Project &project, int element, int state, int frame, const AnimationFrame &value) const = 0;
    virtual int speed(const Project &project, int element, int state) const = 0;
    virtual void setSpeed(Project &project, int element, int state, int speed) const = 0;
    // A state copy carries more than frames and speed for some editors
    // (the character's size and foot point, the cursor's click point and
    // command).
    virtual void copyStateExtras(Project &, int /*element*/, int /*from*/, int /*to*/) const {}

    // The change the document is told about after an edit.
    virtual std::optional<ElementKind> elementKind() const = 0;
};

std::unique_ptr<FrameAdapter> makeFrameAdapter(FrameEditorKind kind);

} // namespace bramblet
