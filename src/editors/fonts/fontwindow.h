#pragma once

#include "editors/core/fonts/fonteditor.h"
#include "widgets/toolwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QToolButton;

namespace bramblet {

class ProjectDocument;
struct Project;

// The game font editor: the font list with add, remove and move, the
// controls of the selected font and a live preview of two sample lines.
// Every change goes straight into the project and is told to the document.
class FontWindow : public ToolWindow
{
    Q_OBJECT
public:
    explicit FontWindow(ProjectDocument &document, QWidget *parent = nullptr);

    // Refills the list, keeping the selected line when it is still there.
    void refresh();

    FontEditor &editor() { return m_editor; }
    QListWidget *list() const { return m_list; }
    const QImage &previewImage() const { return m_previewImage; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillList(int selectRow);
    void listClick();
    int selectedRow() const;
    void addClick();
    void deleteClick();
    void move(fonttable::Direction direction);
    void loadControls();
    void enableControls(bool on);
    void updateFadingLabel(int fading);
    void drawPreview();
    void propertyChanged(bool redraw, bool relistLine);
    void fillFaceBox(const QString &current);

    FontEditor m_editor;
    QStringList m_installed;
    bool m_loading = false;
    QImage m_previewImage;

    QListWidget *m_list;
    QPushButton *m_add, *m_remove, *m_ok;
    QToolButton *m_up, *m_down;
    QComboBox *m_face, *m_size, *m_spacing, *m_style, *m_shadow, *m_fill, *m_charset;
    QCheckBox *m_bold, *m_italic;
    QSlider *m_fading;
    QLabel *m_sizeLabel, *m_spacingLabel, *m_styleLabel, *m_shadowLabel, *m_fillLabel,
        *m_fadingLabel, *m_fadingSpeed, *m_charsetLabel, *m_previewLabel, *m_preview;
};

} // namespace bramblet
