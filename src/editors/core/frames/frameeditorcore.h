#pragma once

#include "editors/core/frames/frameadapter.h"
#include "editors/core/previewanimation.h"
#include "model/document/edit.h"

#include <QPoint>
#include <QString>
#include <vector>

namespace bramblet {

class ProjectDocument;
struct Project;

// --- Frame marks ----------------------------------------------------------------

enum class FrameMark { Empty, Picture, PictureAndLine, LineOnly };

FrameMark frameMark(const AnimationFrame &frame);
// The cell text: "O", "Ø", "/" or empty.
QString frameMarkText(FrameMark mark);
// The cell's font colour in the object and character grids (0xRRGGBB).
quint32 frameMarkColour(FrameMark mark);

// The width of one frame cell in pixels; a click at x lies in column
// x / kFrameCellWidth.
inline constexpr int kFrameCellWidth = 9;

// "Speed 2.5 Frames/Sec" for a slider position (ticks per frame, 1..100):
// 50 / position with a decimal point, cut to four characters.
QString speedValueText(int position);
QString speedCaption(int position);

// --- Media drops ----------------------------------------------------------------

// What is being dragged from the media tree: its root (0 images, 2 sounds),
// its caption, and whether it is an entry rather than a folder or root.
struct MediaDrag
{
    int category = -1;
    QString name;
    bool isEntry = false;
};
inline constexpr int kImageCategory = 0;
inline constexpr int kSoundCategory = 2;

// --- The shared core ------------------------------------------------------------

// The widget-free part every frame editor shares: the current element,
// state and frame, the preview record, frame and state operations, media
// drops and the hand-over. Every change to saved data goes through the
// document, which sets the modified flag.
class FrameEditorCore
{
public:
    FrameEditorCore(ProjectDocument &document, const FrameAdapter &adapter,
                    PreviewAnimation &preview);

    const FrameAdapter &adapter() const { return m_adapter; }
    ProjectDocument &document() { return m_document; }
    const Project &project() const;
    PreviewAnimation &preview() { return m_preview; }
    const PreviewAnimation &preview() const { return m_preview; }

    // -1 while nothing is open (the cursor editor always has element 1).
    int element() const { return m_element; }
    bool hasElement() const;
    int state() const { return m_state; }
    int frame() const { return m_frame; }
    QString elementName() const;

    // What a hand-over did.
    enum class HandoverResult { Nothing, Freed, Opened };
    // Carries out a request: "free" and a name that no slot holds both leave
    // the editor empty; a name opens that element at state 1, frame 1.
    HandoverResult applyHandover(const HandoverRequest &request);
    void openElement(int slot);
    void closeElement();
    // The element was deleted or the project replaced: drop it when it is
    // gone.
    void revalidate();

    // Selection (clamped to the editor's states and frames).
    void selectState(int state);
    void selectFrame(int frame);
    // The frame under a click at x in the frame grid, or 0 when the click
    // lies outside the cells.
    int frameAtX(int x) const;

    AnimationFrame currentFrame() const { return frameAt(m_frame); }
    AnimationFrame frameAt(int frame) const;
    FrameMark markAt(int frame) const { return frameMark(frameAt(frame)); }
    // The highest frame of the current state with a picture (1 when none).
    int lastPictureFrame() const;
    // The highest frame with a picture, 0 when none.
    int lastPictureFrameOrZero() const;

    // Preview back to frame 1 with the state's speed and loop length;
    // whether it plays is left as it is.
    void resetPreview();
    void stopPreview() { m_preview.playing = false; }
    // The object and character previews play on demand and most edits
    // switch them off; the item and cursor previews play all the time.
    bool previewStopsOnEdit() const;
    void stopPreviewForEdit()
    {
        if (previewStopsOnEdit())
            stopPreview();
    }

    // The speed slider moved: stores the position as the state's speed.
    // False (nothing stored) while no element is open.
    bool setSpeed(int position);
    int speed() const;

    // Frame menu and frame drags inside the grid.
    bool canDropFrameOn(int target) const;
    void copyFrameTo(int target);
    void moveFrameTo(int target);
    void removeFrame();
    bool frameHoldsAnything(int frame) const;

    // Drops from the media tree onto a frame cell.
    bool acceptsMediaOnFrame(int target, const MediaDrag &drag) const;
    // Stores the drop; false when it is not accepted.
    bool dropMediaOnFrame(int target, const MediaDrag &drag);

    // State copy by dragging in the state grid.
    bool canCopyStateTo(int target) const;
    void copyStateTo(int target);

    // The script line of a frame (item, object, character).
    void setScriptLine(int state, int frame, const QString &line);

    // Writes a frame and tells the document.
    void writeFrame(int state, int frame, const AnimationFrame &value);

    // Every change of the element's data goes through here: `change` gets
    // the project and returns whether it changed anything (one that returns
    // nothing always does); then the document is told that the element
    // changed, so no edit can leave the project unmodified.
    template<typename Change>
    bool edit(Change &&change)
    {
        return m_document.edit(elementChange(), change);
    }

private:
    ProjectChange elementChange() const;

    ProjectDocument &m_document;
    const FrameAdapter &m_adapter;
    PreviewAnimation &m_preview;
    int m_element = -1;
    int m_state = 1;
    int m_frame = 1;
};

} // namespace bramblet
