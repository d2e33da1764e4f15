#pragma once

#include "pooltexturestore.h"
#include "previewtick.h"

#include "model/edit/imagecache.h"
#include "render/bitmapfont.h"
#include "render/canvas.h"
#include "render/texturepool.h"

#include <QRegion>
#include <QSize>
#include <array>
#include <functional>
#include <optional>

namespace bramblet {

// The live panels of the editor, in the order the render pass draws them.
enum class RenderPanel { Mouse, Item, Room, Object, Character, Minipanel, Minimap };
inline constexpr int kRenderPanels = 7;

// What draws one panel's picture. The render host asks every frame; a source
// says whether its panel is on screen, how large it is, whether its picture
// moves by itself (a pulse, a playing preview), and draws it on request.
class PanelSource
{
public:
    virtual ~PanelSource() = default;
    virtual bool isShown() const = 0;
    virtual QSize panelSize() const = 0;
    // True while the picture changes without any input changing.
    virtual bool isAnimated() const { return false; }
    virtual void draw(render::Canvas &canvas) = 0;
    // The host was told the panel's inputs changed: what the source kept in
    // the targets between animated frames is out of date.
    virtual void invalidated() { }
    // True when the source clears the target itself: the host then hands it
    // over as the source left it two frames before.
    virtual bool clearsItself() const { return false; }
    // After draw(): where the picture differs from the one drawn before it,
    // in picture pixels; nullopt when it may differ anywhere.
    virtual std::optional<QRegion> lastChange() const { return std::nullopt; }
};

// Where a finished picture goes: the panel widget shows `source` of `image`
// stretched onto `dest` with the given sampling.
class PanelPresenter
{
public:
    virtual ~PanelPresenter() = default;
    virtual void present(const QImage &image, const render::RectF &source,
                         const render::RectF &dest, render::Filter filter) = 0;
    // A new picture that differs from the one presented before only inside
    // `changed` (picture pixels).
    virtual void presentPart(const QImage &image, const render::RectF &source,
                             const render::RectF &dest, render::Filter filter,
                             const QRegion &changed)
    {
        Q_UNUSED(changed);
        present(image, source, dest, filter);
    }
};

// The render host without windows: owns the texture pool (and the image cache
// that fills it), the two system fonts and the "sys" pictures, the render
// targets in pairs, and runs the render pass and the logic tick.
//
// Each pair has a front picture (shown) and a back one (drawn). A panel is
// drawn again only when its inputs changed (invalidate()) or its source is
// animated; what the user sees is the same as drawing it every frame.
class RenderHost
{
public:
    explicit RenderHost(PreviewSoundPlayer &player);
    ~RenderHost();

    // Loads the fonts and pictures from the "datfiles" folder. False when
    // "systemfont" could not be loaded; *fault is then the message to show
    // before the program ends. A missing "systemfont2" or picture is simply
    // not there.
    bool initialise(const QString &datfilesDir, bool lowRenderMode, QString *fault);
    bool isInitialised() const { return m_initialised; }
    bool lowRenderMode() const { return m_lowRenderMode; }

    // The one fault message, with the kernel's major.minor version.
    static QString faultMessage();

    render::TexturePool &pool() { return m_pool; }
    ImageCache &imageCache() { return m_cache; }
    const render::BitmapFont &systemFont() const { return m_font; }
    const render::BitmapFont &systemFont2() const { return m_font2; }
    bool hasSystemFont2() const { return m_font2.isValid(); }

    void setSource(RenderPanel panel, PanelSource *source);
    void setPresenter(RenderPanel panel, PanelPresenter *presenter);
    // The panel's inputs changed: draw it in the next pass.
    void invalidate(RenderPanel panel);
    void invalidateAll();

    // Sampling for the item, room, object and character panels (the game
    // setup's antialiasing switch); the others keep theirs.
    void setAntialiasing(bool on);
    bool antialiasing() const { return m_antialiasing; }
    // The room view is shown twice magnified (a 320-wide game).
    void setRoomMagnified(bool twice);

    // The smallest side of a panel's render target; targets grow with their
    // panel beyond it.
    int targetSize(RenderPanel panel) const;
    // The front picture of a pair (what the panel shows, and what the
    // minipanel reads of the minimap); NoTexture before the first draw.
    render::TextureId frontTexture(RenderPanel panel) const;
    // Where the front picture is shown on its panel.
    render::RectF presentSource(RenderPanel panel) const;
    render::RectF presentDest(RenderPanel panel) const;
    render::Filter presentFilter(RenderPanel panel) const;

    // One frame: draw what changed, present, tick as often as due
    // (`ticks`, normally 1), then swap the pairs that were drawn.
    void renderPass(const PreviewTickSource &tickSource, int ticks = 1);
    // How many panels the last pass drew (0 on an idle editor).
    int drawnLastPass() const { return m_drawnLastPass; }

    PreviewTicker &ticker() { return m_ticker; }

private:
    struct Pair
    {
        std::array<render::TextureId, 2> textures { render::NoTexture, render::NoTexture };
        int front = 0;
        bool drawnOnce = false; // a picture was drawn into the back
        bool frontReady = false; // the front holds a finished picture
        bool dirty = true;
        bool swapPending = false;
        bool presentPending = false;
        // What the last draw changed, and what the picture to be presented
        // changed against the one presented before (nullopt: anything).
        std::optional<QRegion> drawnChange;
        std::optional<QRegion> presentChange;
        QSize drawnSize;
        PanelSource *source = nullptr;
        PanelPresenter *presenter = nullptr;

        // The front picture is presented again, whole.
        void presentWhole()
        {
            presentPending = true;
            presentChange.reset();
        }
    };

    Pair &pair(RenderPanel p) { return m_pairs[size_t(p)]; }
    const Pair &pair(RenderPanel p) const { return m_pairs[size_t(p)]; }
    void ensureTargets(RenderPanel panel, QSize panelSize);
    void drawPanel(RenderPanel panel);
    void presentPanel(RenderPanel panel);

    render::TexturePool m_pool;
    PoolTextureStore m_store { m_pool };
    ImageCache m_cache;
    render::BitmapFont m_font;
    render::BitmapFont m_font2;
    PreviewTicker m_ticker;
    std::array<Pair, kRenderPanels> m_pairs;
    bool m_initialised = false;
    bool m_lowRenderMode = false;
    bool m_antialiasing = true;
    bool m_roomMagnified = false;
    int m_drawnLastPass = 0;
};

// The "sys" pictures: file in the datfiles folder and the cache name.
struct SystemPicture
{
    const char *file;
    const char *cacheName;
};
extern const std::array<SystemPicture, 21> kSystemPictures;

} // namespace bramblet
