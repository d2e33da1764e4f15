#pragma once

#include "editors/core/presets/preseteditor.h"
#include "widgets/toolwindow.h"

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace bramblet {

class Messages;
class ProjectDocument;
struct SoundPreset;
class TextEntryForm;
struct Project;
struct TextEntryRequest;
struct TextEntryResult;

// The sound preset editor: the preset list, the type and the sliders of
// the selected preset, "Add examples" and a test playback of a chosen sound
// file through the preset's effect.
class PresetWindow : public ToolWindow
{
    Q_OBJECT
public:
    // `textEntry` gives the name dialog for new presets.
    PresetWindow(ProjectDocument &document, Messages &messages, audio::AudioSystem *audio,
                 std::function<TextEntryForm *()> textEntry, QWidget *parent = nullptr);

    // Refills the list from the project (slot order) and selects nothing.
    void refresh();

    PresetEditor &editor() { return m_editor; }
    QListWidget *list() const { return m_list; }
    QSlider *slider(int type, int column) const;
    QComboBox *typeBox() const { return m_type; }
    int shownPage() const;

    void selectPreset(const QString &name);
    void addClick();
    void deleteClick();
    void examplesClick();
    void chooseTestFile();
    void playClick();

private:
    struct SliderControl
    {
        int type, column;
        QSlider *slider;
    };
    void listClick();
    QListWidgetItem *selectedItem() const;
    presetsound::Values shownValues(int type, const SoundPreset &preset) const;
    void typeChosen(int item);
    void nameEntered(const TextEntryRequest &request, const TextEntryResult &result);

    const Project &m_project;
    Messages &m_messages;
    PresetEditor m_editor;
    std::function<TextEntryForm *()> m_textEntry;
    bool m_loading = false;
    bool m_entryConnected = false;
    std::vector<SliderControl> m_sliders;

    QListWidget *m_list;
    QComboBox *m_type;
    QLabel *m_typeLabel;
    QStackedWidget *m_pages;
    QPushButton *m_add, *m_remove, *m_examples, *m_testFile, *m_ok;
    QToolButton *m_play;
};

} // namespace bramblet
