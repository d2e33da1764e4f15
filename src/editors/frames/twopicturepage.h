/*
 * Declares the frame editor page that edits frames made of two pictures, and two concrete pages
 * built on it, one for objects and one for characters. TwoPicturePage owns a TwoPicturePanel,
 * reports its size, draws it and overrides the mouse, key and drag-and-drop hooks of
 * FrameEditorPage for it. ObjectEditorPage and CharacterEditorPage each add their own option
 * widgets, title and colour key. Both override refresh so it also fills those widgets, and each
 * can turn its own editing controls on and off.
 */
#pragma once

#include "editors/core/frames/twopicturepanel.h"
#include "editors/frames/frameeditorpage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QFrame;

namespace bramblet {

// The page shared by the object and the character editor: a panel with two
// pictures per frame, a marker, zoom and scrolling.
class TwoPicturePage : public FrameEditorPage
{
    Q_OBJECT
public:
    TwoPicturePage(const FrameEditorEnv &env, FrameEditorKind kind, PreviewAnimation &preview,
                   QWidget *parent = nullptr);

    // Gives mutable access to the panel the page owns by value.
    TwoPicturePanel &view() { return m_view; }

    // The page's size is whatever the owned panel reports.
    QSize panelSize() const override { return m_view.panelSize; }
    void draw(render::Canvas &canvas) override;
    void refresh() override;

protected:
    void hideEvent(QHideEvent *event) override;
    void panelMousePress(QMouseEvent *event) override;
    void panelMouseMove(QMouseEvent *event) override;
    void panelMouseRelease(QMouseEvent *event) override;
    bool panelAcceptsDrop(QPoint pos, const MediaDrag &drag) override;
    void panelDrop(QPoint pos, const MediaDrag &drag) override;
    void panelDragLeft() override;
    void panelKey(QKeyEvent *event) override;
    void mediaDroppedOnFrame(int target, const MediaDrag &drag) override;
    // Any change to the frame data clears the panel's pick; removePicked acts on that pick.
    void frameDataChanged() override { m_view.clearPick(); }

    void relayout();
    // The flag tells which of the two size boxes was finished: width or height.
    void sizeBoxDone(bool width);
    // Hook with an empty default for subclasses that must react when the sizes change.
    virtual void sizesChanged() { }

    // Held by value, so it lives exactly as long as the page.
    TwoPicturePanel m_view;
    QSize m_maxEditorSize;
    // Width and height edit boxes; they stay null until created.
    QLineEdit *m_widthBox = nullptr;
    QLineEdit *m_heightBox = nullptr;

private:
    void removePicked();
};

// Object variant: adds one lighted checkbox to the shared page.
class ObjectEditorPage : public TwoPicturePage
{
    Q_OBJECT
public:
    ObjectEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview,
                     QWidget *parent = nullptr);
    QString colourKey() const override;
    void refresh() override;

protected:
    QString title() const override;
    void setEditingEnabled(bool on) override;

private:
    QCheckBox *m_lighted = nullptr;
};

// Character variant: adds actions, fonts, walk settings and a set of option checkboxes, and
// answers handover requests.
class CharacterEditorPage : public TwoPicturePage
{
    Q_OBJECT
public:
    CharacterEditorPage(const FrameEditorEnv &env, PreviewAnimation &preview,
                        QWidget *parent = nullptr);
    QString colourKey() const override;
    void refresh() override;
    void handover(const HandoverRequest &request) override;

protected:
    QString title() const override;
    void setEditingEnabled(bool on) override;
    void stateChanged() override;
    void fontsChanged() override;

private:
    void fillActions();
    void fillFonts();
    void showFont();
    void showActionMenu();
    bool ask(const QString &question);
    void refreshPlayTime();

    QComboBox *m_actions = nullptr;
    QPushButton *m_customise = nullptr;
    QLabel *m_playTime = nullptr;
    QComboBox *m_walkSpeed = nullptr;
    QComboBox *m_font = nullptr;
    QLineEdit *m_walkSound = nullptr;
    QLineEdit *m_startZoom = nullptr;
    QCheckBox *m_dontZoom = nullptr, *m_realLeft = nullptr, *m_memory = nullptr, *m_ghost = nullptr;
    QPushButton *m_textColour = nullptr;
    QFrame *m_options = nullptr;
};

} // namespace bramblet
