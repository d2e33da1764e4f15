/*
 * Edits the project's sound presets through a PresetEditor member, with a list of preset names, a
 * type combo and one stacked page of sliders for each of the five effect types. Choosing a preset
 * in the list runs listClick, which selects it in the editor by name, fills every slider from the
 * stored values and hands the shown values back to the editor. m_loading is raised whenever the
 * code itself fills the list or the sliders, so the resulting selection and valueChanged signals
 * do not reach listClick or the editor. Add, Remove and Add examples change the list directly, and
 * only a project reset or open refills it through refresh.
 */
#include "presetwindow.h"

#include "editors/core/presets/presettable.h"
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/textentry.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/textentryform.h"

#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace bramblet {

namespace {
// Pages 0 to 4 hold types 1 to 5 in the order the constructor loop adds them, so the blank page
// added after them lands at index 5.
constexpr int kEmptyPage = 5;
// Combo item i stands for type i + 1: listClick sets index type - 1 and typeChosen passes item +
// 1, so this order must match the page order.
const char *const kTypeNames[] = { "Reverb", "Echo", "Chorus", "Distortion", "Phaser" };
} // namespace

PresetWindow::PresetWindow(ProjectDocument &document, Messages &messages, audio::AudioSystem *audio,
                           std::function<TextEntryForm *()> textEntry, QWidget *parent)
    : ToolWindow(parent)
    , m_project(document.project())
    , m_messages(messages)
    , m_editor(document, audio)
    , m_textEntry(std::move(textEntry))
{
    setObjectName(QStringLiteral("dspwin"));
    setWindowTitle(QStringLiteral("DSP"));
    setWindowFlags(Qt::Dialog);

    auto *listLabel = new QLabel(uiText(UiText::DspEffects_623), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("dsplist"));
    m_add = new QPushButton(uiText(UiText::Add), this);
    m_add->setObjectName(QStringLiteral("bn_add"));
    m_remove = new QPushButton(uiText(UiText::Remove), this);
    m_remove->setObjectName(QStringLiteral("bn_del"));
    m_examples = new QPushButton(uiText(UiText::AddExamples), this);
    m_examples->setObjectName(QStringLiteral("bn_ex"));

    m_typeLabel = new QLabel(uiText(UiText::Effecttype), this);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cb_dsp"));
    for (const char *n : kTypeNames)
        m_type->addItem(QLatin1String(n));
    // Stays disabled until listClick finds a preset.
    m_type->setEnabled(false);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Page index is type - 1, which listClick, typeChosen and kEmptyPage all depend on.
    for (int type = 1; type <= 5; ++type) {
        auto *page = new QWidget(m_pages);
        auto *form = new QFormLayout(page);
        for (const presettable::Slider &s : presettable::sliders(type)) {
            auto *slider = new QSlider(Qt::Horizontal, page);
            slider->setRange(s.minimum, s.maximum);
            slider->setMinimumWidth(220);
            form->addRow(QLatin1String(s.label), slider);
            // Each slider is recorded with its type and column; slider(), listClick and
            // shownValues find sliders only by searching this vector.
            m_sliders.push_back({ type, s.column, slider });
            // The column is captured per slider. While m_loading is set, listClick's own setValue
            // calls are ignored here, so filling the pages writes nothing back to the editor.
            connect(slider, &QSlider::valueChanged, this, [this, slider, column = s.column](int v) {
                if (m_loading)
                    return;
                m_editor.setValue(column, v);
                slider->setToolTip(QString::number(v));
                // The live value follows the pointer only while the slider is on screen.
                if (slider->isVisible())
                    QToolTip::showText(QCursor::pos(), QString::number(v), slider);
            });
        }
        m_pages->addWidget(page);
    }
    m_pages->addWidget(new QWidget(m_pages)); // shown while nothing is selected
    // Nothing is selected yet, so the window opens on the blank page.
    m_pages->setCurrentIndex(kEmptyPage);

    m_testFile = new QPushButton(uiText(UiText::OpenSoundfileForTesting), this);
    m_testFile->setObjectName(QStringLiteral("bn_test"));
    m_play = new QToolButton(this);
    m_play->setObjectName(QStringLiteral("bitbtn1"));
    m_play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));

    auto *left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_remove);
    left->addLayout(listButtons);
    left->addWidget(m_examples);

    auto *right = new QVBoxLayout;
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_typeLabel);
    typeRow->addWidget(m_type, 1);
    right->addLayout(typeRow);
    right->addWidget(m_pages, 1);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(m_testFile, 1);
    testRow->addWidget(m_play);
    right->addLayout(testRow);

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    main->addLayout(bottom);

    // What counts is the selection, not the current row: the list makes its
    // first row current when it gets the focus, which chooses nothing.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_loading)
            listClick();
    });
    connect(m_type, &QComboBox::activated, this, &PresetWindow::typeChosen);
    connect(m_add, &QPushButton::clicked, this, &PresetWindow::addClick);
    connect(m_remove, &QPushButton::clicked, this, &PresetWindow::deleteClick);
    connect(m_examples, &QPushButton::clicked, this, &PresetWindow::examplesClick);
    connect(m_testFile, &QPushButton::clicked, this, &PresetWindow::chooseTestFile);
    connect(m_play, &QToolButton::clicked, this, &PresetWindow::playClick);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    // The list keeps its order while the window lives (new presets go to
    // its end, whichever slot they fill); a new or opened project brings
    // other presets, listed in slot order.
    connect(&document, &ProjectDocument::changed, this, [this](const ProjectChange &c) {
        // Any other kind of change leaves the list as it is.
        if (c.kind == ProjectChange::ProjectReset || c.kind == ProjectChange::ProjectOpened)
            refresh();
    });
    // Fills the list and, with nothing selected, shows the blank page.
    refresh();
}

// Linear search over m_sliders; returns nullptr when the type has no slider for that column.
QSlider *PresetWindow::slider(int type, int column) const
{
    for (const SliderControl &s : m_sliders) {
        if (s.type == type && s.column == column)
            return s.slider;
    }
    return nullptr;
}

int PresetWindow::shownPage() const
{
    return m_pages->currentIndex();
}

void PresetWindow::refresh()
{
    // Clearing and refilling the list fires selection signals, which must not run listClick once
    // per change.
    m_loading = true;
    m_list->clear();
    m_list->addItems(presettable::names(m_project));
    // Both the current row and the selection are cleared, so no row counts as chosen even after
    // the list gets focus.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_loading = false;
    // Runs once with no selection, which deselects in the editor and shows the blank page.
    listClick();
}

void PresetWindow::selectPreset(const QString &name)
{
    // Exact match, and the first hit when names repeat; with no match the current item becomes
    // null and nothing stays chosen.
    const QList<QListWidgetItem *> found = m_list->findItems(name, Qt::MatchExactly);
    m_loading = true;
    m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    m_loading = false;
    listClick();
}

QListWidgetItem *PresetWindow::selectedItem() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void PresetWindow::listClick()
{
    // When nothing is selected, the editor is given an empty name.
    QListWidgetItem *item = selectedItem();
    m_editor.select(item ? item->text() : QString());
    const SoundPreset *preset = m_editor.currentPreset();
    if (!preset) {
        m_pages->setCurrentIndex(kEmptyPage);
        m_type->setEnabled(false);
        return;
    }
    m_type->setEnabled(true);
    m_loading = true;
    // A stored type outside 1..5 is shown at the nearest end, so 0 opens the Reverb page and 7 the
    // Phaser page.
    const int type = std::clamp(preset->type, 1, 5);
    m_type->setCurrentIndex(type - 1);
    m_pages->setCurrentIndex(type - 1);
    // Every page shows its row; a stored value outside a slider's range is
    // shown at the nearest end, and what the sliders show is what is kept.
    for (const SliderControl &s : m_sliders) {
        // Sliders of every type are filled, not only the shown page. Values are read as
        // values[type][column], with columns counting from 1.
        s.slider->setValue(preset->values[s.type][s.column]);
        // The tooltip reads the value back from the slider, so it shows the value after the
        // slider's range has been applied.
        s.slider->setToolTip(QString::number(s.slider->value()));
    }
    m_loading = false;
    // Built after m_loading is cleared: one row per type 1..5, passed to the editor in a single
    // call.
    std::vector<std::pair<int, presetsound::Values>> rows;
    for (int type = 1; type <= 5; ++type)
        rows.emplace_back(type, shownValues(type, *preset));
    m_editor.takeShownValues(rows);
}

// Starts from the stored values, then replaces each column that has a slider. Stored columns count
// from 1 and the array from 0, so a slider on column 3 overwrites v[2].
presetsound::Values PresetWindow::shownValues(int type, const SoundPreset &preset) const
{
    // Values without a slider keep what is stored.
    presetsound::Values v {};
    for (int c = 1; c <= presetsound::kValuesPerType; ++c)
        v[size_t(c - 1)] = preset.values[type][c];
    for (const SliderControl &s : m_sliders) {
        if (s.type == type)
            v[size_t(s.column - 1)] = s.slider->value();
    }
    return v;
}

// activated fires only on a user's choice, not on listClick's setCurrentIndex. Index -1 (no item)
// is ignored; item 2 shows page 2 and sets type 3.
void PresetWindow::typeChosen(int item)
{
    if (item < 0)
        return;
    m_pages->setCurrentIndex(item);
    m_editor.setType(item + 1);
}

void PresetWindow::addClick()
{
    // Once the list holds kDspEffects names, Add does nothing.
    if (m_list->count() >= kDspEffects)
        return;
    // An empty factory or a null form both end the Add silently.
    TextEntryForm *entry = m_textEntry ? m_textEntry() : nullptr;
    if (!entry)
        return;
    // The connection is made only on the first successful Add; connecting again would deliver each
    // answer to nameEntered twice.
    if (!m_entryConnected) {
        connect(entry, &TextEntryForm::entered, this, &PresetWindow::nameEntered);
        m_entryConnected = true;
    }
    TextEntryRequest request;
    request.mode = TextEntryMode::NewSoundEffect;
    // Only this window waits for the name: the main window stays disabled
    // behind it, whatever the answer.
    entry->ask(request, QString(), false, { this });
}

void PresetWindow::nameEntered(const TextEntryRequest &request, const TextEntryResult &result)
{
    // Answers to other kinds of request, and answers that changed nothing, are ignored.
    if (request.mode != TextEntryMode::NewSoundEffect || !result.changed)
        return;
    // The name is read from the project at the slot the answer reports, then appended to the end
    // of the list and selected.
    const QString name = m_project.dspeffects[result.index].name;
    m_list->addItem(name);
    selectPreset(name);
}

void PresetWindow::deleteClick()
{
    QListWidgetItem *item = selectedItem();
    if (!item)
        return;
    // The editor removes the preset by the selected item's text before the item goes.
    m_editor.remove(item->text());
    m_loading = true;
    // takeItem hands the item over, so it is deleted here; m_loading keeps the selection change
    // from running listClick.
    delete m_list->takeItem(m_list->row(item));
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_loading = false;
    // The blank state is set directly, matching what listClick does when there is no preset.
    m_type->setEnabled(false);
    m_pages->setCurrentIndex(kEmptyPage);
}

void PresetWindow::examplesClick()
{
    // Each example is appended and selected in turn, so listClick runs for each and the last one
    // stays selected.
    for (const QString &name : m_editor.addExamples()) {
        m_list->addItem(name);
        selectPreset(name);
    }
}

void PresetWindow::chooseTestFile()
{
    const QString path = m_messages.openFileName(
        QStringLiteral("Sound hinzufügen"), QString(),
        QStringLiteral("Wave (*.wav)|*.wav|Mpeg Audio (*.mp3,2,1)|*.mp3;*.mp2;*.mp1|Ogg Vorbis "
                       "(*.ogg)|*.ogg|All Formats|*.wav;*.wma;*.mp3;*.mp2;*.mp1;*.ogg"));
    // An empty path means the dialog was cancelled, and the previous file is kept.
    if (path.isEmpty())
        return;
    // The button's text shows the chosen path.
    m_testFile->setText(path);
    m_editor.setTestFile(path);
}

void PresetWindow::playClick()
{
    // The test plays what the page of the chosen type shows.
    const SoundPreset *preset = m_editor.currentPreset();
    if (!preset)
        return;
    // The type comes from the combo rather than the stored preset, so combo index 0 plays type 1
    // with the Reverb page's values.
    const int type = m_type->currentIndex() + 1;
    m_editor.playTest(type, shownValues(type, *preset));
}

} // namespace bramblet
