#pragma once

#include "model/edit/mediatree.h"

#include <QObject>

class QKeyEvent;
class QPoint;

namespace bramblet {

class MainWindow;
class Messages;
class MirrorTree;
class ProjectDocument;
struct Project;
struct TreeNode;
enum class MediaKind;

// The media tree of the running editor: the main window's `mediapool`
// view over the model's media tree, its buttons, popup, keys and drags and
// the insert commands for media files. Beside the project tree controller;
// the main window makes it with its panels and owns it.
class MediaTreeController : public QObject
{
    Q_OBJECT

public:
    MediaTreeController(MainWindow &window, ProjectDocument &document, Messages &messages);

    MirrorTree *tree() const { return m_tree; }
    MediaTreeState &state() { return m_state; }

    // Read by the editors' drop handlers: the category of the node a
    // left-button press on the tree started a drag from (-1: none yet).
    int dragCategory = -1;

    // Shows the media tree as the model has it and selects `node`.
    void refresh(const TreeNode *select = nullptr, bool withCounts = true);
    // The cut mark points into trees about to be replaced.
    void clearCut();

public slots:
    void insertPictures();
    void insertSounds();
    void insertMusic();
    void insertVideos();
    void addOfSelectedKind();
    void removeEntry();
    void addFolder();
    void expandAll();
    void collapseAll();
    void renameSelected();
    void cutSelected();
    void paste();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addMedia(MediaKind kind);
    void click(TreeNode *node);
    void keyRelease(int key);
    void keyPress(QKeyEvent *event);
    void doubleClick(TreeNode *node);
    void showContextMenu(const QPoint &pos);
    void startFolderRename(TreeNode *folder);
    void showPreviewForEntry(TreeNode *node);
    // Hands `node` to the preview, to play at once when `autoplay` is set.
    void askPreview(const TreeNode *node, bool autoplay);

    MainWindow &m_window;
    ProjectDocument &m_document;
    const Project &m_project;
    Messages &m_messages;
    MirrorTree *m_tree = nullptr;
    MediaTreeState m_state;
    int m_keyDown = 0; // the key last pressed in the tree
};

} // namespace bramblet
