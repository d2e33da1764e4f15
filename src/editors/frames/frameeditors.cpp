/*
 * Builds the item, object, character and cursor pages, each bound to its own preview animation
 * from the render host's ticker, and places each in its docked window when one is given. It then
 * registers itself as the render loop's tick source, so the logic tick can ask what the pages
 * show; every such query reads a page's core. The destructor undoes this in reverse order: it
 * leaves the loop, clears the windows' hand-over callbacks, and only then deletes the pages.
 */
#include "editors/frames/frameeditors.h"

#include "editors/frames/smallpages.h"
#include "editors/frames/twopicturepage.h"
#include "editors/renderloop.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "widgets/dockedwindow.h"

#include <QFileInfo>

namespace bramblet {

namespace {

// Without a window the page is returned unplaced. Otherwise the window shows the page, the page
// learns its window for the title, and the window's hand-over requests are routed to the page
// through a raw page pointer.
template<typename Page>
Page *install(Page *page, DockedEditorWindow *window)
{
    if (!window)
        return page;
    window->setWidget(page);
    page->setWindow(window);
    window->onHandover = [page](const HandoverRequest &request) { page->handover(request); };
    window->adjustSize();
    return page;
}

} // namespace

FrameEditors::FrameEditors(const FrameEditorEnv &env, RenderLoop &loop, const Windows &windows)
    : m_env(env)
    , m_loop(loop)
    , m_windows(windows)
{
    PreviewAnimations &previews = loop.host().ticker().previews;
    m_item = install(new ItemEditorPage(env, previews.item), windows.item);
    m_object = install(new ObjectEditorPage(env, previews.object), windows.object);
    m_character = install(new CharacterEditorPage(env, previews.character), windows.character);
    m_cursor = install(new CursorEditorPage(env, previews.mouse), windows.mouse);
    // Registered last, once all four page pointers exist, since the tick queries dereference them.
    loop.setTickSource(this);
}

FrameEditors::~FrameEditors()
{
    // Leaving the loop first keeps tick queries from reaching pages that are being deleted.
    m_loop.setTickSource(nullptr);
    // The pages leave before the render host they draw for.
    for (DockedEditorWindow *w : {m_windows.item, m_windows.object, m_windows.character, m_windows.mouse}) {
        if (w)
            w->onHandover = nullptr;
    }
    // The callbacks holding raw page pointers were cleared above, so no hand-over can reach a
    // deleted page.
    delete m_item;
    delete m_object;
    delete m_character;
    delete m_cursor;
}

bool FrameEditors::itemChosen() const
{
    return m_item->core().hasElement();
}

bool FrameEditors::objectChosen() const
{
    // Only the object query also needs the page to be visible; the item and character queries
    // ignore visibility.
    return m_object->isVisible() && m_object->core().hasElement();
}

bool FrameEditors::characterChosen() const
{
    return m_character->core().hasElement();
}

bool FrameEditors::characterWindowVisible() const
{
    return m_character->isVisible();
}

QString FrameEditors::objectFrameLine(int frame) const
{
    return m_object->core().frameAt(frame).scriptLine;
}

QString FrameEditors::characterFrameLine(int frame) const
{
    return m_character->core().frameAt(frame).scriptLine;
}

QString FrameEditors::walkSound() const
{
    const FrameEditorCore &c = m_character->core();
    return c.hasElement() ? c.project().characters.at(c.element()).walksound : QString();
}

bool FrameEditors::usesLeftActions() const
{
    const FrameEditorCore &c = m_character->core();
    return c.hasElement() && c.project().characters.at(c.element()).useleft;
}

int FrameEditors::currentAction() const
{
    return m_character->core().state();
}

QString FrameEditors::soundFile(const QString &name) const
{
    const Project &p = m_env.document->project();
    // An empty name gives slot 0; any slot of 0 or less yields an empty string, and so does a
    // folder that does not exist on disk.
    const int slot = name.isEmpty() ? 0 : p.soundPool.findFirstCI(name);
    if (slot <= 0)
        return {};
    const QString file = p.soundPool.at(slot).folder;
    return QFileInfo::exists(file) ? file : QString();
}

} // namespace bramblet
