#pragma once

#include "editors/core/drawinghelpers.h"
#include "editors/core/frames/framecanvas.h"
#include "editors/core/frames/frameeditorcore.h"
#include "model/data/basictypes.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace bramblet {

class ImageCache;

// What differs between the object and the character panel: design sizes,
// the growth thresholds, what a scrolling panel adds, how the origin is
// rounded, the marker (pivot or foot point), the zoom steps, the fit rule
// and the colours.
struct TwoPicturePolicy
{
    FrameEditorKind kind;
    QSize designClient;
    QSize designPanel;
    int widthBase; // the panel grows by w - widthBase once w > widthBase
    bool scrollExtras; // a scrolling panel shifts 8 more, grows 15 wider and taller
    bool truncatedOrigin; // the box is centred with a truncated (not rounded) size
    bool fitRule; // the first picture of an empty element sizes it
    render::Argb panelFrame, boxFrame, scrollTrack, scrollCap, thumb, thumbFrame, hotColour;
    render::Argb dropStart1, dropStart2, dropEnd;
    render::Argb markerColour;
};
const TwoPicturePolicy &objectPanelPolicy();
const TwoPicturePolicy &characterPanelPolicy();

// The zoom of a panel. The object steps through 0.25, 0.5, 1, 2, 3; the
// character through tenths from 0.2 to 3.0, counted as whole tenths so that
// stepping never drifts.
class PanelZoom
{
public:
    explicit PanelZoom(FrameEditorKind kind);
    double value() const;
    bool canZoomOut() const;
    bool canZoomIn() const;
    void zoomOut();
    void zoomIn();
    // The arrows are drawn grey at the ends of the range.
    bool outGreyed() const;
    bool inGreyed() const;
    // The zoom as the panel shows it ("100%"), and every such label the
    // range holds, from the lowest zoom to the highest.
    QString label() const;
    QStringList labels() const;

private:
    int lowestStep() const;
    int highestStep() const;
    double valueAt(int step) const;

    FrameEditorKind m_kind;
    int m_step; // object: index into the list; character: tenths
};

// The zoom part of the panel's button row: the zoom-out arrow, the zoom's
// label and the zoom-in arrow. The label is centred in a slot as wide as the
// widest label of the range, the glyphs' overhang included, so that no zoom
// puts its label under an arrow. The arrows' rectangles are their hot zones.
struct ZoomRow
{
    render::Rect zoomOut, zoomIn;
    QPointF label;
};
ZoomRow layoutZoomRow(const PanelZoom &zoom, const render::BitmapFont *font);

// The panel's own scroll bars.
struct PanelScroll
{
    bool vVisible = false, hVisible = false;
    int vOffset = 0, hOffset = 0;
    int vRange = 0, hRange = 0;
    int vThumb = 51, hThumb = 16;
    int vThumbMax = 51, hThumbMax = 16;
    bool vDragging = false, hDragging = false;
};

// Where the window's controls go and how large the panel is.
struct PanelWindowLayout
{
    QSize client;
    QSize panel;
    int shiftX = 0; // controls move right by this
    int shiftY = 0; // the controls below the panel move down by this
    PanelScroll scroll;
};
PanelWindowLayout layoutPanelWindow(const TwoPicturePolicy &policy, bool hasElement, int width,
                                    int height, double zoom, int maxWidth, int maxHeight);

// Where the canvas drew things, for the mouse handlers. An image rectangle
// whose left is kNotDrawn was not drawn this frame; the markers keep their
// last place while they are not drawn.
inline constexpr int kNotDrawn = -9999;
struct PanelGeometry
{
    QPoint origin, boxEnd, drawOrigin, drawEnd;
    render::Rect image1 { kNotDrawn, 0, 0, 0 };
    render::Rect image2 { kNotDrawn, 0, 0, 0 };
    render::Rect marker;
    render::Rect cross;
    render::Rect zoomOut { kNotDrawn, 0, 0, 0 };
    render::Rect zoomIn { kNotDrawn, 0, 0, 0 };
};

// What is picked on the panel: one of the frame's two pictures or the
// marker.
enum class PanelPick { None, Image1, Image2, Marker };

// The object and the character editor's panel without widgets: the view
// state (zoom, selection, drags, scrolling, drop marker, help cross), the
// canvas, the hot zones and every edit made on the panel.
class TwoPicturePanel : public PanelPointer
{
public:
    TwoPicturePanel(FrameEditorCore &core, const TwoPicturePolicy &policy, ImageCache *cache);

    FrameEditorCore &core() { return m_core; }
    const TwoPicturePolicy &policy() const { return m_policy; }

    // The element's size and marker for the current state (action).
    int elementWidth() const;
    int elementHeight() const;
    TPoint marker() const;

    // The picture's size from the image cache; false when the picture is
    // empty or cannot be loaded.
    bool pictureSize(const QString &name, int *width, int *height) const;

    PanelZoom zoom { FrameEditorKind::Object };
    PanelPick selection = PanelPick::None;
    bool pivotShown = true;
    bool helpCrossShown = false;
    TPoint helpCross { 10, 10 };
    PanelScroll scroll;
    PanelGeometry geometry;
    bool dropHover = false;
    QPoint dropHoverPos;
    QSize panelSize { 337, 227 };

    // Lays the window out for the current element and zoom, and pulls
    // offsets and markers back inside the element. Answers the layout.
    PanelWindowLayout relayout(int maxWidth, int maxHeight);

    void render(render::Canvas &canvas, const DrawResources &res);

    // The hot zone at a panel position (also stored in hotZone).
    FrameZone hotZoneAt(QPoint p) const;

    // What a press on the panel asks of the window.
    enum class PressResult { Nothing, ChooseColour, Reload, Relayout };
    PressResult press(QPoint p, bool rightButton);
    void drag(QPoint p);
    // What the right button's picture menu offers (nothing pops up when both
    // are false).
    struct PictureMenu
    {
        bool remove = false;
        bool exchange = false;
        bool any() const { return remove || exchange; }
    };
    PictureMenu release(QPoint p, bool rightButton);

    // Edits on the picked picture and the marker.
    void removePickedPicture();
    void exchangePictures();
    void centrePivot();
    // Arrow keys: dx, dy one of -1, 0, 1.
    void nudgePicked(int dx, int dy);

    // Image drops on the panel.
    bool acceptsDrop(QPoint p, const MediaDrag &drag) const;
    enum class DropResult { Refused, Stored, AskWhichPicture, StoredAndResized };
    DropResult drop(QPoint p, const MediaDrag &drag);
    // The answer to AskWhichPicture: replace picture 1 or 2 of the frame.
    void replacePicture(PanelPick which, const QString &name);
    // A drop on the frame grid; fits an empty element to its first picture.
    DropResult dropOnFrame(int target, const MediaDrag &drag);

    // Size boxes: digits only; empty gives 100; clamped to 10..4096. Answers
    // the text the box shows afterwards; *changed when the size changed.
    QString applySize(bool width, const QString &text, bool *changed);

    void selectState(int state);
    void clearPick() { selection = PanelPick::None; }

private:
    bool elementEmpty() const;
    // These two change the element without telling: they run only inside
    // an edit of the core.
    bool fitTo(Project &project, const QString &picture);
    void setSize(Project &project, int width, int height);
    void setMarker(TPoint p);
    bool clampToSize();
    bool previewPlaying() const { return m_core.preview().playing; }
    void movePicture(PanelPick which, QPoint delta);

    FrameEditorCore &m_core;
    const TwoPicturePolicy &m_policy;
    ImageCache *m_cache;
    PanelPick m_dragging = PanelPick::None;
    bool m_dragCross = false;
    QPoint m_dragLast;
    int m_maxWidth = 1500, m_maxHeight = 1000;
};

// "(x/y)" over a picked marker.
QString markerText(TPoint p);

} // namespace bramblet
