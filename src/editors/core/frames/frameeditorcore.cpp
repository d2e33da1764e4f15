/*
 * Logic shared by the four frame editors, without widgets: helpers that mark frames and describe
 * speeds, and FrameEditorCore. The core keeps the open element, the selected state and frame, and
 * the preview animation it drives. It reaches every piece of element data through the
 * FrameAdapter, so it never needs to know which kind it edits. Changes go through edit with a
 * function that mutates the project. Most edits then call resetPreview, which re-reads the speed
 * and the last picture frame and restarts the preview at frame 1.
 */
#include "editors/core/frames/frameeditorcore.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

FrameMark frameMark(const AnimationFrame &frame)
{
    // Either picture counts, so an object frame with only its second picture still shows as
    // holding a picture.
    const bool picture = !frame.image1.isEmpty() || !frame.image2.isEmpty();
    const bool line = !frame.scriptLine.isEmpty();
    if (picture)
        return line ? FrameMark::PictureAndLine : FrameMark::Picture;
    return line ? FrameMark::LineOnly : FrameMark::Empty;
}

QString frameMarkText(FrameMark mark)
{
    switch (mark) {
    case FrameMark::Picture:
        return QStringLiteral("O");
    case FrameMark::PictureAndLine:
        return QString(QChar(0x00D8));
    case FrameMark::LineOnly:
        return QStringLiteral("/");
    case FrameMark::Empty:
        break;
    }
    return {};
}

quint32 frameMarkColour(FrameMark mark)
{
    switch (mark) {
    case FrameMark::Picture:
        return 0x0000AA; // dark blue
    case FrameMark::PictureAndLine:
        return 0x990099; // purple
    case FrameMark::LineOnly:
        return 0xAA0000; // dark red
    case FrameMark::Empty:
        break;
    }
    return 0x000000;
}

QString speedValueText(int position)
{
    const int p = std::clamp(position, 1, 100);
    // Fifteen significant digits are cut to four characters: 20 gives "2.5", 3 gives "16.6" (from
    // 16.666...), 7 gives "7.14", 1 gives "50" and 100 gives "0.5".
    return QString::number(50.0 / p, 'g', 15).left(4);
}

QString speedCaption(int position)
{
    return uiText(UiText::Speed) + u' ' + speedValueText(position) + u' '
        + uiText(UiText::FramesSec);
}

// --- FrameEditorCore ---------------------------------------------------------------

FrameEditorCore::FrameEditorCore(ProjectDocument &document, const FrameAdapter &adapter,
                                 PreviewAnimation &preview)
    : m_document(document)
    , m_adapter(adapter)
    , m_preview(preview)
{
    // The cursor has the single element 1, so its editor is open from the start.
    if (adapter.kind() == FrameEditorKind::Cursor)
        m_element = 1;
    resetPreview();
}

const Project &FrameEditorCore::project() const
{
    return m_document.project();
}

bool FrameEditorCore::hasElement() const
{
    return m_element > 0 && m_adapter.exists(project(), m_element);
}

QString FrameEditorCore::elementName() const
{
    return hasElement() ? m_adapter.name(project(), m_element) : QString();
}

FrameEditorCore::HandoverResult FrameEditorCore::applyHandover(const HandoverRequest &request)
{
    if (request.kind == HandoverRequest::None)
        return HandoverResult::Nothing;
    // Only a Show request looks up a name; any other kind except None falls through with -1 and
    // frees the editor.
    const int slot =
        request.kind == HandoverRequest::Show ? m_adapter.find(project(), request.value) : -1;
    if (slot < 0) {
        // A name no slot holds is treated like "free": nothing stays
        // editable that the request did not name.
        closeElement();
        return HandoverResult::Freed;
    }
    openElement(slot);
    return HandoverResult::Opened;
}

void FrameEditorCore::openElement(int slot)
{
    m_preview.playing = false;
    // A slot that is not in use leaves nothing open (-1), yet the state, frame and preview are
    // still reset.
    m_element = m_adapter.exists(project(), slot) ? slot : -1;
    m_state = 1;
    m_frame = 1;
    resetPreview();
}

void FrameEditorCore::closeElement()
{
    m_preview.playing = false;
    // The cursor editor keeps element 1 even when closed.
    if (m_adapter.kind() != FrameEditorKind::Cursor)
        m_element = -1;
    m_state = 1;
    m_frame = 1;
    resetPreview();
}

void FrameEditorCore::revalidate()
{
    // The cursor cannot lose its element, so only its state is clamped and the preview restarted.
    // Other kinds close when their slot is no longer used and leave the state as it is.
    if (m_adapter.kind() == FrameEditorKind::Cursor) {
        m_state = std::clamp(m_state, 1, m_adapter.stateCount());
        resetPreview();
        return;
    }
    if (m_element > 0 && !m_adapter.exists(project(), m_element))
        closeElement();
}

void FrameEditorCore::selectState(int state)
{
    m_state = std::clamp(state, 1, m_adapter.stateCount());
    m_frame = 1;
    resetPreview();
}

void FrameEditorCore::selectFrame(int frame)
{
    m_frame = std::clamp(frame, 1, m_adapter.frameCount());
}

int FrameEditorCore::frameAtX(int x) const
{
    if (x < 0)
        return 0;
    // Each frame has a column kFrameCellWidth wide, so x = 2 * kFrameCellWidth + 1 gives frame 3.
    // A negative x, or one past the last column, gives 0, meaning no frame.
    const int column = x / kFrameCellWidth;
    return column < m_adapter.frameCount() ? column + 1 : 0;
}

AnimationFrame FrameEditorCore::frameAt(int frame) const
{
    // With nothing open, or a frame outside 1..frameCount, the result is an empty frame rather
    // than an adapter call.
    if (!hasElement() || frame < 1 || frame > m_adapter.frameCount())
        return {};
    return m_adapter.frame(project(), m_element, m_state, frame);
}

int FrameEditorCore::lastPictureFrameOrZero() const
{
    // The scan runs from the end. Frames holding only a script line are skipped, so the result is
    // the last frame that shows a picture.
    for (int f = m_adapter.frameCount(); f >= 1; --f) {
        const AnimationFrame fr = frameAt(f);
        if (!fr.image1.isEmpty() || !fr.image2.isEmpty())
            return f;
    }
    return 0;
}

int FrameEditorCore::lastPictureFrame() const
{
    // At least 1, so the preview always has a frame to loop over, even when no frame holds a
    // picture.
    return std::max(1, lastPictureFrameOrZero());
}

void FrameEditorCore::resetPreview()
{
    m_preview.tick = 0;
    m_preview.frame = 1;
    // With nothing open, the preview runs at 5 ticks per frame, which differs from the 20 that
    // speed() reports in that case.
    m_preview.ticksPerFrame = hasElement() ? m_adapter.speed(project(), m_element, m_state) : 5;
    m_preview.lastFrame = lastPictureFrame();
}

int FrameEditorCore::speed() const
{
    return hasElement() ? m_adapter.speed(project(), m_element, m_state) : 20;
}

bool FrameEditorCore::setSpeed(int position)
{
    if (!hasElement())
        return false;
    position = std::clamp(position, 1, 100);
    edit([&](Project &p) {
        // When the stored speed already equals the clamped position, the function returns false
        // and nothing is written. setSpeed still returns true whenever an element is open.
        if (m_adapter.speed(p, m_element, m_state) == position)
            return false;
        m_adapter.setSpeed(p, m_element, m_state, position);
        return true;
    });
    resetPreview();
    return true;
}

bool FrameEditorCore::frameHoldsAnything(int frame) const
{
    return markAt(frame) != FrameMark::Empty;
}

bool FrameEditorCore::canDropFrameOn(int target) const
{
    // Dragging is allowed only from a non-empty selected frame onto an empty, different frame of
    // the same state.
    return hasElement() && target >= 1 && target <= m_adapter.frameCount() && target != m_frame
        && !frameHoldsAnything(target) && frameHoldsAnything(m_frame);
}

void FrameEditorCore::copyFrameTo(int target)
{
    if (!hasElement() || target < 1 || target > m_adapter.frameCount())
        return;
    // The whole frame is copied, offsets included, and the selection follows to the target;
    // copying onto the selected frame itself just rewrites it.
    writeFrame(m_state, target, currentFrame());
    m_frame = target;
    resetPreview();
}

void FrameEditorCore::moveFrameTo(int target)
{
    if (!hasElement() || target < 1 || target > m_adapter.frameCount() || target == m_frame)
        return;
    edit([&](Project &p) {
        // The source is read before the target is written, and the source slot is cleared
        // afterwards. Both slots end with the source's offsets; only the pictures and line leave
        // the source.
        AnimationFrame source = currentFrame();
        m_adapter.setFrame(p, m_element, m_state, target, source);
        source.image1.clear();
        source.image2.clear();
        source.scriptLine.clear();
        m_adapter.setFrame(p, m_element, m_state, m_frame, source);
    });
    m_frame = target;
    resetPreview();
}

bool FrameEditorCore::previewStopsOnEdit() const
{
    // Only the object and character editors stop the preview on an edit.
    return m_adapter.kind() == FrameEditorKind::Object
        || m_adapter.kind() == FrameEditorKind::Character;
}

void FrameEditorCore::removeFrame()
{
    if (!hasElement())
        return;
    stopPreviewForEdit();
    AnimationFrame f = currentFrame();
    // The offsets stay: a picture dropped here later lands where the last
    // one stood.
    f.image1.clear();
    f.image2.clear();
    f.scriptLine.clear();
    writeFrame(m_state, m_frame, f);
    resetPreview();
}

bool FrameEditorCore::acceptsMediaOnFrame(int target, const MediaDrag &drag) const
{
    // Only an entry with a name can be dropped, and only onto a frame within 1..frameCount.
    if (!hasElement() || !drag.isEntry || drag.name.isEmpty() || target < 1
        || target > m_adapter.frameCount())
        return false;
    const AnimationFrame f = frameAt(target);
    if (drag.category == kImageCategory)
        return f.image1.isEmpty() || (m_adapter.twoPictures() && f.image2.isEmpty());
    if (drag.category == kSoundCategory)
        return m_adapter.hasScriptLines() && f.scriptLine.isEmpty();
    return false;
}

bool FrameEditorCore::dropMediaOnFrame(int target, const MediaDrag &drag)
{
    if (!acceptsMediaOnFrame(target, drag))
        return false;
    AnimationFrame f = frameAt(target);
    if (drag.category == kImageCategory) {
        // The first free picture slot takes the image, and its offsets start at 0.
        if (f.image1.isEmpty()) {
            f.image1 = drag.name;
            f.x1 = f.y1 = 0;
        } else {
            f.image2 = drag.name;
            f.x2 = f.y2 = 0;
        }
    } else {
        // The sound name becomes a playsound line; it never replaces an existing line, because
        // acceptsMediaOnFrame demands an empty one.
        f.scriptLine = QStringLiteral("playsound (") + drag.name + u')';
    }
    // The selection moves to the target before the write, so the editor shows the frame it just
    // filled.
    m_frame = target;
    writeFrame(m_state, target, f);
    resetPreview();
    return true;
}

bool FrameEditorCore::canCopyStateTo(int target) const
{
    return hasElement() && target >= 1 && target <= m_adapter.stateCount() && target != m_state;
}

void FrameEditorCore::copyStateTo(int target)
{
    if (!canCopyStateTo(target))
        return;
    edit([&](Project &p) {
        // Every frame of the target state is overwritten, empty ones included. The speed and the
        // kind's extras follow, then the editor switches to the copied state.
        for (int f = 1; f <= m_adapter.frameCount(); ++f)
            m_adapter.setFrame(p, m_element, target, f, m_adapter.frame(p, m_element, m_state, f));
        m_adapter.setSpeed(p, m_element, target, m_adapter.speed(p, m_element, m_state));
        m_adapter.copyStateExtras(p, m_element, m_state, target);
    });
    m_state = target;
    resetPreview();
}

void FrameEditorCore::setScriptLine(int state, int frame, const QString &line)
{
    // Unlike most edits, this one can address any state, not only the selected one; out-of-range
    // states or frames, and kinds without script lines, are ignored.
    if (!hasElement() || !m_adapter.hasScriptLines() || state < 1 || state > m_adapter.stateCount()
        || frame < 1 || frame > m_adapter.frameCount())
        return;
    AnimationFrame f = m_adapter.frame(project(), m_element, state, frame);
    f.scriptLine = line;
    writeFrame(state, frame, f);
    resetPreview();
}

void FrameEditorCore::writeFrame(int state, int frame, const AnimationFrame &value)
{
    // With nothing open, the write is dropped.
    if (!hasElement())
        return;
    edit([&](Project &p) { m_adapter.setFrame(p, m_element, state, frame, value); });
}

ProjectChange FrameEditorCore::elementChange() const
{
    // Frames without an element of their own (the game's cursor, say) are
    // settings.
    if (const auto kind = m_adapter.elementKind())
        return ProjectChange::ofElement(ProjectChange::ElementEdited, *kind, elementName());
    return ProjectChange::of(ProjectChange::SettingsChanged);
}

} // namespace bramblet
