/*
 * Builds and drives the language tool window. A left column of clickable labels switches a stacked
 * widget between an export page and a translate page. The translate page shows a TranslationGrid
 * kept in m_rows, filled for the current tab's category and the chosen language. Choosing a row
 * loads its translation into the text and voice fields; each edit is written to the project, and
 * the stored row is then read back into the grid. m_loading is raised while widgets are refilled
 * so their change signals neither refill the grid nor choose rows. Closing the window marks the
 * session's language lists stale, so the next visit to the translate page reruns the update.
 */
#include "editors/languagetool/languagetoolwindow.h"

#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/translationlists.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/textentryform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// The page indices must match the order of the addWidget calls near the end of the constructor:
// the export page is added first.
constexpr int kTranslatePage = 1;
constexpr int kExportPage = 0;

// QLabel has no clicked signal, so these labels only get a hand cursor here; eventFilter turns a
// mouse release on them into a page switch.
QLabel *clickableLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// font() returns a copy, so the changed font has to be set back on the label.
void setBold(QLabel *l, bool bold)
{
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
}

} // namespace

LanguageToolWindow::LanguageToolWindow(ProjectDocument &document, Messages &messages,
                                       TextEntryForm &textEntry, const QString &workDir,
                                       QWidget *parent)
    : ToolWindow(parent)
    , m_document(document)
    , m_project(document.project())
    , m_messages(messages)
    , m_textEntry(textEntry)
    , m_workDir(workDir)
{
    setObjectName(QStringLiteral("langtoolwin"));
    setWindowTitle(uiText(UiText::LanguageAndSoundTools));
    resize(900, 620);

    // Left column: the page labels, the "updating" note and OK.
    m_translateLabel = clickableLabel(uiText(UiText::TranslateGreater), "Label1", this);
    m_exportLabel = clickableLabel(uiText(UiText::ExportGreater), "Label2", this);
    // Lets eventFilter see the button releases on both page labels.
    m_translateLabel->installEventFilter(this);
    m_exportLabel->installEventFilter(this);
    m_updating = new QLabel(uiText(UiText::UpdatingTextlines), this);
    m_updating->setObjectName(QStringLiteral("Panel3"));
    m_updating->setFrameShape(QFrame::Box);
    // Stays hidden except while runUpdate is working with the window visible.
    m_updating->hide();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto *left = new QVBoxLayout;
    left->addWidget(m_translateLabel);
    left->addWidget(m_exportLabel);
    left->addWidget(m_updating);
    left->addStretch(1);
    left->addWidget(ok);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));

    // --- Export page (index 0) ---
    auto *exportPage = new QWidget;
    m_exportLanguage = new QComboBox(exportPage);
    m_exportLanguage->setObjectName(QStringLiteral("cb_langexport"));
    m_includeVoices = new QCheckBox(uiText(UiText::IncludeVoicefileNames), exportPage);
    m_includeVoices->setObjectName(QStringLiteral("cb_langexportoptions"));
    m_listForgotten = new QCheckBox(uiText(UiText::SaveTextsWithoutAVoicefileName), exportPage);
    m_listForgotten->setObjectName(QStringLiteral("cb_opt1"));
    m_skipRepeated = new QCheckBox(uiText(UiText::IgnoreTextsThatUseAVoicefile), exportPage);
    m_skipRepeated->setObjectName(QStringLiteral("cb_opt2"));
    m_skipInPool = new QCheckBox(uiText(UiText::IgnoreAllTextsWithVoicesamplesWhich), exportPage);
    m_skipInPool->setObjectName(QStringLiteral("cb_opt3"));
    m_dialogueFolder = new QLineEdit(exportPage);
    m_dialogueFolder->setObjectName(QStringLiteral("ed_destdialog"));
    // Read-only: the folder changes only through chooseFolder or the default that activate fills
    // in.
    m_dialogueFolder->setReadOnly(true);
    auto *chooseDialogue = new QPushButton(QStringLiteral("..."), exportPage);
    chooseDialogue->setObjectName(QStringLiteral("Button2"));
    auto *exportButton = new QPushButton(uiText(UiText::ExportDialogues), exportPage);
    exportButton->setObjectName(QStringLiteral("exportdialog"));
    m_playSounds = new QCheckBox(QStringLiteral("Playsound"), exportPage);
    m_playSounds->setObjectName(QStringLiteral("cb_playsound"));
    m_loopSounds = new QCheckBox(QStringLiteral("Loopsound"), exportPage);
    m_loopSounds->setObjectName(QStringLiteral("cb_loopsound"));
    m_music = new QCheckBox(QStringLiteral("Playmusic"), exportPage);
    m_music->setObjectName(QStringLiteral("cb_playmusic"));
    m_skipNamesInPool =
        new QCheckBox(uiText(UiText::IgnoreAllFilenamesWhichAreAlready), exportPage);
    m_skipNamesInPool->setObjectName(QStringLiteral("cb_opt4"));
    m_soundFolder = new QLineEdit(exportPage);
    m_soundFolder->setObjectName(QStringLiteral("ed_destsound"));
    m_soundFolder->setReadOnly(true);
    auto *chooseSound = new QPushButton(QStringLiteral("..."), exportPage);
    chooseSound->setObjectName(QStringLiteral("Button3"));
    auto *createButton = new QPushButton(uiText(UiText::Create), exportPage);
    createButton->setObjectName(QStringLiteral("createlists"));
    // Every export option starts checked.
    for (QCheckBox *c : { m_includeVoices, m_listForgotten, m_skipRepeated, m_skipInPool,
                          m_playSounds, m_loopSounds, m_music, m_skipNamesInPool })
        c->setChecked(true);

    auto *dialogueHeading = new QLabel(uiText(UiText::ExportDialogues), exportPage);
    setBold(dialogueHeading, true);
    auto *soundHeading = new QLabel(uiText(UiText::CreateSoundlists), exportPage);
    setBold(soundHeading, true);
    auto *explanation = new QLabel(uiText(UiText::CreatesListsOfTheSoundAnd), exportPage);
    explanation->setWordWrap(true);
    auto *include = new QGroupBox(uiText(UiText::Include), exportPage);
    auto *includeRow = new QHBoxLayout(include);
    includeRow->addWidget(m_playSounds);
    includeRow->addWidget(m_loopSounds);
    includeRow->addWidget(m_music);
    auto *exportLayout = new QGridLayout(exportPage);
    // r is the current grid row. A widget placed with r++ ends its row; a widget placed with plain
    // r shares that row with the widget placed after it.
    int r = 0;
    exportLayout->addWidget(dialogueHeading, r++, 0, 1, 3);
    exportLayout->addWidget(new QLabel(uiText(UiText::LanguageColon), exportPage), r, 0);
    exportLayout->addWidget(m_exportLanguage, r++, 1);
    exportLayout->addWidget(m_includeVoices, r++, 0, 1, 3);
    for (QCheckBox *c : { m_listForgotten, m_skipRepeated, m_skipInPool }) {
        exportLayout->addWidget(c, r++, 0, 1, 3);
        // Indents the three sub-options of includeVoices by 20 px, showing that they depend on it.
        c->setContentsMargins(20, 0, 0, 0);
    }
    exportLayout->addWidget(new QLabel(uiText(UiText::DestinationFolder), exportPage), r, 0);
    exportLayout->addWidget(m_dialogueFolder, r, 1);
    exportLayout->addWidget(chooseDialogue, r++, 2);
    exportLayout->addWidget(exportButton, r++, 1, Qt::AlignLeft);
    // An empty 16 px row separates the dialogue section from the sound-list section.
    exportLayout->setRowMinimumHeight(r++, 16);
    exportLayout->addWidget(soundHeading, r++, 0, 1, 3);
    exportLayout->addWidget(explanation, r++, 0, 1, 3);
    exportLayout->addWidget(include, r++, 0, 1, 3);
    exportLayout->addWidget(m_skipNamesInPool, r++, 0, 1, 3);
    exportLayout->addWidget(new QLabel(uiText(UiText::DestinationFolder), exportPage), r, 0);
    exportLayout->addWidget(m_soundFolder, r, 1);
    exportLayout->addWidget(chooseSound, r++, 2);
    exportLayout->addWidget(createButton, r++, 1, Qt::AlignLeft);
    // The stretch below the last row keeps the content at the top; column 1 widens the folder
    // edits.
    exportLayout->setRowStretch(r, 1);
    exportLayout->setColumnStretch(1, 1);

    // --- Translate page (index 1) ---
    auto *translatePage = new QWidget;
    m_languageLabel = new QLabel(uiText(UiText::LanguageColon), translatePage);
    m_language = new QComboBox(translatePage);
    m_language->setObjectName(QStringLiteral("cb_lang"));
    m_addLanguage = new QPushButton(uiText(UiText::AddLanguage), translatePage);
    m_addLanguage->setObjectName(QStringLiteral("addlang"));
    m_deleteLanguage = new QPushButton(uiText(UiText::DeleteLanguage), translatePage);
    m_deleteLanguage->setObjectName(QStringLiteral("dellang"));
    m_tabs = new QTabBar(translatePage);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    // The tab order defines the categories: category() casts the tab index straight to
    // TranslationCategory, so Speech is 0, Offspeech is 1, and so on.
    for (const QString &t :
         { QStringLiteral("Speech"), QStringLiteral("Offspeech"), QStringLiteral("Showinfo"),
           QStringLiteral("Textout"), QStringLiteral("Setstring"),
           QStringLiteral("Row (Textscene)"), uiText(UiText::Commands) })
        m_tabs->addTab(t);
    m_grid = new QTableWidget(translatePage);
    m_grid->setObjectName(QStringLiteral("xgrid"));
    // Columns are origin voice, origin text, mark, translated voice and translated text, matching
    // the cells array in fillGrid.
    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({ uiText(UiText::Voicefile), uiText(UiText::TextOrigin),
                                        QString(), uiText(UiText::Voicefile),
                                        uiText(UiText::TextTranslated) });
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; translations are typed into m_text and m_voice.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(2, 20);
    m_grid->setColumnWidth(3, 90);
    m_textLabel = new QLabel(QStringLiteral("Text :"), translatePage);
    m_text = new QLineEdit(translatePage);
    m_text->setObjectName(QStringLiteral("ed_textzeile"));
    m_voiceLabel = new QLabel(uiText(UiText::Voicefile), translatePage);
    m_voice = new QLineEdit(translatePage);
    m_voice->setObjectName(QStringLiteral("ed_speechfile"));
    auto *searchLabel = new QLabel(uiText(UiText::Search), translatePage);
    m_search = new QLineEdit(translatePage);
    m_search->setObjectName(QStringLiteral("searchtext"));
    auto *down = new QPushButton(QStringLiteral("\\/"), translatePage);
    down->setObjectName(QStringLiteral("bn_searchdown"));
    auto *up = new QPushButton(QStringLiteral("/\\"), translatePage);
    up->setObjectName(QStringLiteral("Button4"));
    for (QPushButton *b : { down, up })
        b->setFixedWidth(32);

    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(m_languageLabel);
    languageRow->addWidget(m_language, 1);
    languageRow->addWidget(m_addLanguage);
    languageRow->addWidget(m_deleteLanguage);
    auto *editRow = new QGridLayout;
    editRow->addWidget(m_textLabel, 0, 0);
    editRow->addWidget(m_text, 0, 1);
    editRow->addWidget(m_voiceLabel, 1, 0);
    editRow->addWidget(m_voice, 1, 1);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(down);
    searchRow->addWidget(up);
    auto *translateLayout = new QVBoxLayout(translatePage);
    translateLayout->addLayout(languageRow);
    translateLayout->addWidget(m_tabs);
    translateLayout->addWidget(m_grid, 1);
    translateLayout->addLayout(editRow);
    translateLayout->addLayout(searchRow);

    m_pages->addWidget(exportPage);
    m_pages->addWidget(translatePage);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_pages, 1);

    // Item 0 of the export box is the origin. Languages follow it, so the export index equals the
    // language number, and refreshLanguageBoxes keeps this item.
    m_exportLanguage->addItem(uiText(UiText::Origin));
    m_exportLanguage->setCurrentIndex(0);

    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    // A tab switch always refills the grid, even when selectCategory changes it from code.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { fillGrid(); });
    // Guarded because refreshLanguageBoxes clears and refills this box, and each change fires this
    // signal.
    connect(m_language, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            fillGrid();
    });
    // Grid rows are 0-based and chooseRow takes 1-based rows. fillGrid's own setCurrentCell fires
    // this signal while m_loading is raised, so it is ignored there.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_loading)
            chooseRow(row + 1);
    });
    // A click chooses the row even when it is already current, for example row 1, which fillGrid
    // made current without choosing it.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row) { chooseRow(row + 1); });
    // textEdited fires only on typing, not on setText, so loading a row into the fields writes
    // nothing back.
    connect(m_text, &QLineEdit::textEdited, this, &LanguageToolWindow::textEdited);
    connect(m_voice, &QLineEdit::textEdited, this, &LanguageToolWindow::voiceEdited);
    // The filter catches key releases in both fields for editKeyReleased.
    m_text->installEventFilter(this);
    m_voice->installEventFilter(this);
    connect(down, &QPushButton::clicked, this, &LanguageToolWindow::searchDown);
    connect(up, &QPushButton::clicked, this, &LanguageToolWindow::searchUp);
    // Return in the search field searches downwards.
    connect(m_search, &QLineEdit::returnPressed, this, &LanguageToolWindow::searchDown);
    connect(m_addLanguage, &QPushButton::clicked, this, &LanguageToolWindow::addLanguage);
    connect(m_deleteLanguage, &QPushButton::clicked, this, &LanguageToolWindow::deleteLanguage);
    // The three sub-options are usable only while voice file names are included.
    connect(m_includeVoices, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *c : { m_listForgotten, m_skipRepeated, m_skipInPool })
            c->setEnabled(on);
    });
    connect(chooseDialogue, &QPushButton::clicked, this,
            [this] { chooseFolder(m_dialogueFolder); });
    connect(chooseSound, &QPushButton::clicked, this, [this] { chooseFolder(m_soundFolder); });
    connect(exportButton, &QPushButton::clicked, this, &LanguageToolWindow::exportDialogues);
    connect(createButton, &QPushButton::clicked, this, &LanguageToolWindow::createSoundLists);
    // The text entry form answers through its signal; textEntered ignores answers to other
    // requests.
    connect(&m_textEntry, &TextEntryForm::entered, this, &LanguageToolWindow::textEntered);
    // A project opened or reset brings other languages. The grid is only
    // refilled while it is shown: filling takes the new marks off.
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &c) {
        // Only a reset or a newly opened project replaces the languages; other changes are ignored
        // here.
        if (c.kind != ProjectChange::ProjectReset && c.kind != ProjectChange::ProjectOpened)
            return;
        refreshLanguageBoxes();
        if (isVisible() && translatePageShown())
            fillGrid();
    });

    // The grid is filled when the translate page is shown: filling takes
    // the new marks off, which only seeing the entries may do.
    showExportPage();
    // Fills both language boxes from the project before the window is first shown.
    refreshLanguageBoxes();
}

void LanguageToolWindow::open(const QList<QWidget *> &blocked)
{
    // Every opening also runs activate, which fills defaults and refreshes the boxes.
    openOver(blocked);
    activate();
}

void LanguageToolWindow::activate()
{
    // A default folder is filled in only while the field is empty, so a folder the user chose
    // survives later openings.
    if (m_dialogueFolder->text().isEmpty())
        m_dialogueFolder->setText(defaultExportFolder(m_document.session().projectFolder, m_workDir,
                                                      uiText(UiText::Dialogues)));
    if (m_soundFolder->text().isEmpty())
        m_soundFolder->setText(defaultExportFolder(m_document.session().projectFolder, m_workDir,
                                                   uiText(UiText::Soundlists)));
    refreshLanguageBoxes();
    // If the translate page was left showing, stale lists are rebuilt by runUpdate, which also
    // fills the grid; fresh lists only need a refill.
    if (translatePageShown()) {
        if (!m_document.session().langListsFresh)
            runUpdate();
        else
            fillGrid();
    }
    // The edit fields stay off until a row is chosen.
    setEditsEnabled(false, false);
    const bool languages = m_language->count() > 0;
    m_language->setEnabled(languages);
    m_languageLabel->setEnabled(languages);
}

void LanguageToolWindow::showTranslatePage()
{
    m_pages->setCurrentIndex(kTranslatePage);
    setBold(m_translateLabel, true);
    setBold(m_exportLabel, false);
    // closeEvent clears langListsFresh, so the first visit after a close rebuilds the lists.
    if (!m_document.session().langListsFresh)
        runUpdate();
    else
        fillGrid();
}

void LanguageToolWindow::showExportPage()
{
    m_pages->setCurrentIndex(kExportPage);
    setBold(m_translateLabel, false);
    setBold(m_exportLabel, true);
}

bool LanguageToolWindow::translatePageShown() const
{
    return m_pages->currentIndex() == kTranslatePage;
}

// While the window is visible it shows the updating note, disables itself and sets a wait cursor
// around the update. When hidden it skips all three and only updates and refills.
void LanguageToolWindow::runUpdate()
{
    const bool shown = isVisible();
    if (shown) {
        m_updating->show();
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the note and the disabled state paint before the blocking update, without handling
        // any user input in the meantime.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The search text is cleared because the update rebuilds the lists that the search works on.
    m_search->clear();
    // Returns how many translations the update dropped; a positive count is reported below.
    const int dropped = updateTranslationLists(m_document);
    fillGrid();
    if (shown) {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        m_updating->hide();
    }
    // Reported after the cursor and the window are restored, so the message box is usable.
    if (dropped > 0)
        m_messages.information(droppedTranslationsText(dropped));
}

// Rebuilds both boxes from the project and keeps the previous choices where they still exist.
// m_loading suppresses the refill that m_language's signal would trigger.
void LanguageToolWindow::refreshLanguageBoxes()
{
    m_loading = true;
    const int selected = m_language->currentIndex();
    const int exportSelected = m_exportLanguage->currentIndex();
    m_language->clear();
    // Removes every item except item 0, the origin.
    while (m_exportLanguage->count() > 1)
        m_exportLanguage->removeItem(1);
    const int n = languageCount(m_project);
    // Languages are stored at indices 1..n of m_project.languages.
    for (int k = 1; k <= n; ++k) {
        m_language->addItem(m_project.languages[k].name);
        m_exportLanguage->addItem(m_project.languages[k].name);
    }
    // The old index is clamped to the new count: with index 4 and n = 3 it becomes 2, that is
    // language 3; an empty box (-1) with n = 2 becomes 0, language 1; with no languages nothing is
    // selected.
    m_language->setCurrentIndex(n == 0 ? -1 : std::clamp(selected, 0, n - 1));
    // The range 0..n includes the origin item, so the origin stays a valid choice when no
    // languages exist.
    m_exportLanguage->setCurrentIndex(std::clamp(exportSelected, 0, n));
    m_deleteLanguage->setEnabled(n > 0);
    // A language can be added only while the count is below kLanguages.
    m_addLanguage->setEnabled(n < kLanguages);
    m_language->setEnabled(n > 0);
    m_languageLabel->setEnabled(n > 0);
    m_loading = false;
}

int LanguageToolWindow::selectedLanguage() const
{
    // Box index 0 is language 1; an empty box gives -1, which becomes 0, meaning none.
    return m_language->currentIndex() + 1;
}

void LanguageToolWindow::selectLanguage(int language)
{
    m_language->setCurrentIndex(language - 1);
}

TranslationCategory LanguageToolWindow::category() const
{
    // A current index of -1 is treated as the first category.
    return TranslationCategory(std::max(0, m_tabs->currentIndex()));
}

void LanguageToolWindow::selectCategory(TranslationCategory category)
{
    // Changing the tab fires currentChanged, which refills the grid; setting the tab already
    // current fills nothing.
    m_tabs->setCurrentIndex(int(category));
}

void LanguageToolWindow::fillGrid()
{
    m_loading = true;
    // m_rows.rows holds the entries, and rowCount sets the grid size below.
    m_rows = fillTranslationGrid(m_document, category(), selectedLanguage());
    m_grid->clearContents();
    // The grid gets rowCount - 1 rows, which can be more than the entries; the rows beyond
    // m_rows.rows stay empty.
    m_grid->setRowCount(m_rows.rowCount - 1);
    for (int i = 0; i < m_rows.rows.size(); ++i) {
        const TranslationRow &row = m_rows.rows[i];
        const QString cells[] = { row.originVoice, row.originText, row.mark, row.translatedVoice,
                                  row.translatedText };
        for (int c = 0; c < 5; ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
        // Each filled row's height follows its origin text.
        m_grid->setRowHeight(i, translationRowHeight(row.originText));
    }
    for (int i = int(m_rows.rows.size()); i < m_grid->rowCount(); ++i)
        m_grid->setRowHeight(i, 20);
    // Row 1 becomes current without being chosen for editing.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 1);
    // 0 means no row is chosen; textEdited, voiceEdited and editKeyReleased then do nothing.
    m_row = 0;
    m_text->clear();
    m_voice->clear();
    setEditsEnabled(false, false);
    m_loading = false;
}

void LanguageToolWindow::setEditsEnabled(bool text, bool voice)
{
    m_text->setEnabled(text);
    m_textLabel->setEnabled(text);
    m_voice->setEnabled(voice);
    m_voiceLabel->setEnabled(voice);
}

// Takes a 1-based row. It does nothing while the text entry form is open or no language exists or
// is chosen, and leaves m_row as it was.
void LanguageToolWindow::chooseRow(int row)
{
    if (m_textEntry.isVisible() || languageCount(m_project) == 0 || selectedLanguage() < 1)
        return;
    m_row = row;
    // A row outside the entries, such as an empty padding row, is still recorded but leaves the
    // fields disabled.
    if (row < 1 || row > m_rows.rows.size()) {
        setEditsEnabled(false, false);
        return;
    }
    // The voice field is enabled only for categories that carry voices.
    setEditsEnabled(true, categoryHasVoices(category()));
    // The previous m_loading is restored rather than cleared, so a call made during a refill does
    // not end the refill's guard.
    const bool was = m_loading;
    m_loading = true;
    const TranslationRow &r = m_rows.rows[row - 1];
    m_text->setText(r.translatedText);
    m_voice->setText(r.translatedVoice);
    m_loading = was;
}

void LanguageToolWindow::textEdited(const QString &text)
{
    // Edits made while loading or with no chosen row are ignored; m_row - 1 is the entry index.
    if (m_loading || m_row < 1 || m_row > m_rows.rows.size())
        return;
    setTranslationText(m_document, category(), selectedLanguage(), m_row - 1, text);
    showStoredRow();
}

void LanguageToolWindow::voiceEdited(const QString &voice)
{
    // Same guard as textEdited, applied to the voice field.
    if (m_loading || m_row < 1 || m_row > m_rows.rows.size())
        return;
    setTranslationVoice(m_document, category(), selectedLanguage(), m_row - 1, voice);
    showStoredRow();
}

void LanguageToolWindow::showStoredRow()
{
    // The row shows what the project holds, never only what was typed.
    const TranslationRow stored =
        translationRow(m_project, category(), selectedLanguage(), m_row - 1);
    // Safe to index because both callers have checked that m_row lies within the entries.
    TranslationRow &row = m_rows.rows[m_row - 1];
    row.translatedVoice = stored.translatedVoice;
    row.translatedText = stored.translatedText;
    // A cell's text is updated only if the cell has an item.
    if (QTableWidgetItem *item = m_grid->item(m_row - 1, 3))
        item->setText(row.translatedVoice);
    if (QTableWidgetItem *item = m_grid->item(m_row - 1, 4))
        item->setText(row.translatedText);
}

void LanguageToolWindow::editKeyReleased(int key)
{
    // Key releases are ignored while no row is chosen.
    if (m_row < 1 || m_row > m_rows.rows.size())
        return;
    // A key in the fields counts as an edit of the translation.
    m_document.edit(ProjectChange::TextsChanged, [](Project &) {});
    TranslationRow &r = m_rows.rows[m_row - 1];
    // The first key typed in a row shown as new turns its mark into the edited-new mark, both in
    // m_rows and in the mark column.
    if (r.mark == kShownNewMark) {
        r.mark = kEditedNewMark;
        if (QTableWidgetItem *item = m_grid->item(m_row - 1, 2))
            item->setText(r.mark);
    }
    // Return or Enter moves to the next row. Because m_row is 1-based it is also the 0-based index
    // of the next row: editing row 3 sets cell index 3, and chooseRow(4) follows through
    // currentCellChanged. The check keeps this off the last row.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_row < m_grid->rowCount()) {
        // The focused field is taken before the cell changes, so focus can be put back into the
        // same field afterwards.
        QLineEdit *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        m_grid->setCurrentCell(m_row, 1); // the next row, which chooseRow loads
        if (edit && edit->isEnabled()) {
            edit->setFocus();
            // Selecting the loaded text lets the next row's translation be typed over at once.
            edit->selectAll();
        }
    }
}

bool LanguageToolWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Clicks on the two page labels are consumed here.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_translateLabel) {
            showTranslatePage();
            return true;
        }
        if (watched == m_exportLabel) {
            showExportPage();
            return true;
        }
    }
    // Key releases in the edit fields are handled but not consumed, so the fields still receive
    // them.
    if (event->type() == QEvent::KeyRelease && (watched == m_text || watched == m_voice))
        editKeyReleased(static_cast<QKeyEvent *>(event)->key());
    return ToolWindow::eventFilter(watched, event);
}

void LanguageToolWindow::search(bool down)
{
    const QString needle = m_search->text();
    // An empty search text does nothing.
    if (needle.isEmpty())
        return;
    // Converts to 1-based; with no current row this gives 0.
    const int current = m_grid->currentRow() + 1;
    // Returns the 1-based row found, or a negative value when the text is not found.
    const int row = searchTranslationGrid(m_rows, current, needle, down);
    if (row < 0) {
        // Unlike the script editor's search, the tool names the text bare.
        m_messages.information(needle + u' ' + uiText(UiText::NotFound));
        return;
    }
    // Making the found row current also chooses it for editing through currentCellChanged.
    m_grid->setCurrentCell(row - 1, 1);
    m_grid->scrollToItem(m_grid->item(row - 1, 1));
}

void LanguageToolWindow::searchDown()
{
    search(true);
}

void LanguageToolWindow::searchUp()
{
    search(false);
}

void LanguageToolWindow::addLanguage()
{
    // Asking for a language counts as an edit, whether one is added or not.
    m_document.edit(ProjectChange::TextsChanged, [](Project &) {});
    TextEntryRequest request;
    request.mode = TextEntryMode::NewLanguage;
    // The answer arrives later through the form's entered signal and is handled in textEntered.
    m_textEntry.ask(request, QString(), false, { this });
}

void LanguageToolWindow::textEntered(const TextEntryRequest &request, const TextEntryResult &result)
{
    // The form is shared, so answers to other modes, and answers that changed nothing, are
    // ignored.
    if (request.mode != TextEntryMode::NewLanguage || !result.changed)
        return;
    refreshLanguageBoxes();
    // result.index is a language number; selectLanguage turns it into a box index.
    selectLanguage(result.index);
    // Filled explicitly, since selecting a language whose index is already current fires no
    // signal.
    fillGrid();
}

void LanguageToolWindow::deleteLanguage()
{
    const int k = selectedLanguage();
    // 0 means no language is chosen.
    if (k < 1)
        return;
    if (m_messages.confirm(uiText(UiText::DoYouReallyWantToDelete)) != Messages::Answer::Yes)
        return;
    // The language is removed inside a document edit recorded as a texts change.
    m_document.edit(ProjectChange::TextsChanged,
                    [k](Project &p) { bramblet::deleteLanguage(p, k); });
    // Both boxes are set to their first item first, so the refresh that follows keeps the first
    // language and the origin chosen.
    m_exportLanguage->setCurrentIndex(0);
    m_language->setCurrentIndex(0);
    refreshLanguageBoxes();
    if (languageCount(m_project) > 0)
        selectLanguage(1);
    else
        setEditsEnabled(false, false);
    // The grid is rebuilt for whichever language is now chosen, or for none.
    fillGrid();
}

void LanguageToolWindow::chooseFolder(QLineEdit *edit)
{
    const QString folder = m_messages.folderName(uiText(UiText::SelectAFolder), edit->text());
    // An empty answer means no folder was picked, and the field keeps its old folder.
    if (!folder.isEmpty())
        edit->setText(folder);
}

void LanguageToolWindow::exportDialogues()
{
    DialogueExportOptions o;
    // 0 is the origin and k is language k, matching the items in the export box.
    o.language = m_exportLanguage->currentIndex();
    o.includeVoices = m_includeVoices->isChecked();
    o.listForgotten = m_listForgotten->isChecked();
    o.skipRepeatedVoices = m_skipRepeated->isChecked();
    o.skipVoicesInPool = m_skipInPool->isChecked();
    // The wait cursor covers collecting and writing and is restored before any Done message; Done
    // appears only when writing succeeds.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportFiles files = collectDialogueExport(m_project, o);
    const bool written = writeExportFiles(m_dialogueFolder->text(), files, m_messages);
    QApplication::restoreOverrideCursor();
    if (written)
        m_messages.information(uiText(UiText::Done));
}

void LanguageToolWindow::createSoundLists()
{
    // The sound lists take their options from the four checkboxes and write them through the same
    // writer as the dialogue export.
    SoundListOptions o;
    o.playSounds = m_playSounds->isChecked();
    o.loopSounds = m_loopSounds->isChecked();
    o.music = m_music->isChecked();
    o.skipNamesInPool = m_skipNamesInPool->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportFiles files = collectSoundLists(m_project, o);
    const bool written = writeExportFiles(m_soundFolder->text(), files, m_messages);
    QApplication::restoreOverrideCursor();
    if (written)
        m_messages.information(uiText(UiText::Done));
}

void LanguageToolWindow::closeEvent(QCloseEvent *event)
{
    ToolWindow::closeEvent(event);
    // Only a close that was accepted marks the lists stale; a refused close keeps them.
    if (event->isAccepted())
        m_document.session().langListsFresh = false;
}

} // namespace bramblet
