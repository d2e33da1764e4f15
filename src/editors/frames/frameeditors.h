#pragma once

#include "editors/core/previewtick.h"
#include "editors/frames/frameeditorpage.h"

#include <array>

namespace bramblet {

class CharacterEditorPage;
class CursorEditorPage;
class DockedEditorWindow;
class ItemEditorPage;
class ObjectEditorPage;
class RenderLoop;

// The four frame editors of the main window: puts each page into its docked
// window, routes the hand-overs to them and answers the logic tick's
// questions about what they show.
class FrameEditors : public PreviewTickSource
{
public:
    struct Windows
    {
        DockedEditorWindow *item = nullptr;
        DockedEditorWindow *object = nullptr;
        DockedEditorWindow *character = nullptr;
        DockedEditorWindow *mouse = nullptr;
    };
    FrameEditors(const FrameEditorEnv &env, RenderLoop &loop, const Windows &windows);
    ~FrameEditors() override;

    ItemEditorPage *item() const { return m_item; }
    ObjectEditorPage *object() const { return m_object; }
    CharacterEditorPage *character() const { return m_character; }
    CursorEditorPage *cursor() const { return m_cursor; }

    // PreviewTickSource
    bool itemChosen() const override;
    bool objectChosen() const override;
    bool characterChosen() const override;
    bool characterWindowVisible() const override;
    QString objectFrameLine(int frame) const override;
    QString characterFrameLine(int frame) const override;
    QString walkSound() const override;
    bool usesLeftActions() const override;
    int currentAction() const override;
    QString soundFile(const QString &name) const override;

private:
    FrameEditorEnv m_env;
    RenderLoop &m_loop;
    Windows m_windows;
    ItemEditorPage *m_item = nullptr;
    ObjectEditorPage *m_object = nullptr;
    CharacterEditorPage *m_character = nullptr;
    CursorEditorPage *m_cursor = nullptr;
};

} // namespace bramblet
