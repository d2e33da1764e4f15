#pragma once

#include "model/edit/languagetool.h"
#include "model/edit/textentry.h"
#include "widgets/toolwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace bramblet {

class Messages;
class ProjectDocument;
class TextEntryForm;
struct Project;

// The language tool: the translate page shows one category of the
// translation lists at a time for one language and lets the author type
// translations and voice files; the export page writes the dialogue files
// for recording voices and the lists of sounds and music the scripts use.
// A thin window over the language tool functions of the model.
class LanguageToolWindow : public ToolWindow
{
    Q_OBJECT

public:
    LanguageToolWindow(ProjectDocument &document, Messages &messages, TextEntryForm &textEntry,
                       const QString &workDir, QWidget *parent = nullptr);

    // Shows the tool over `blocked` and does what every opening does.
    void open(const QList<QWidget *> &blocked);

    void showTranslatePage();
    void showExportPage();
    bool translatePageShown() const;

    // The language chosen in the drop-down: 1..10, 0 = none.
    int selectedLanguage() const;
    void selectLanguage(int language);
    TranslationCategory category() const;
    void selectCategory(TranslationCategory category);
    // Fills the grid for the current category and language.
    void fillGrid();
    // The grid row 1.. (entry row - 1) chosen for editing.
    void chooseRow(int row);
    void searchDown();
    void searchUp();
    void addLanguage();
    void deleteLanguage();
    void exportDialogues();
    void createSoundLists();

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *textEdit() const { return m_text; }
    QLineEdit *voiceEdit() const { return m_voice; }
    QComboBox *languageBox() const { return m_language; }
    QComboBox *exportLanguageBox() const { return m_exportLanguage; }
    QLineEdit *searchEdit() const { return m_search; }
    QLineEdit *dialogueFolderEdit() const { return m_dialogueFolder; }
    QLineEdit *soundFolderEdit() const { return m_soundFolder; }
    QPushButton *addLanguageButton() const { return m_addLanguage; }
    QPushButton *deleteLanguageButton() const { return m_deleteLanguage; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate();
    void runUpdate();
    void refreshLanguageBoxes();
    void setEditsEnabled(bool text, bool voice);
    void textEdited(const QString &text);
    void voiceEdited(const QString &voice);
    // Puts the chosen row's translation, as stored, into the grid.
    void showStoredRow();
    void editKeyReleased(int key);
    void search(bool down);
    void textEntered(const TextEntryRequest &request, const TextEntryResult &result);
    void chooseFolder(QLineEdit *edit);

    ProjectDocument &m_document;
    const Project &m_project;
    Messages &m_messages;
    TextEntryForm &m_textEntry;
    QString m_workDir;
    TranslationGrid m_rows;
    int m_row = 0; // the grid row being edited, 1..
    bool m_loading = false;

    QLabel *m_translateLabel;
    QLabel *m_exportLabel;
    QLabel *m_updating;
    QStackedWidget *m_pages;
    QComboBox *m_language;
    QLabel *m_languageLabel;
    QPushButton *m_addLanguage;
    QPushButton *m_deleteLanguage;
    QTabBar *m_tabs;
    QTableWidget *m_grid;
    QLabel *m_textLabel;
    QLineEdit *m_text;
    QLabel *m_voiceLabel;
    QLineEdit *m_voice;
    QLineEdit *m_search;

    QComboBox *m_exportLanguage;
    QCheckBox *m_includeVoices;
    QCheckBox *m_listForgotten;
    QCheckBox *m_skipRepeated;
    QCheckBox *m_skipInPool;
    QLineEdit *m_dialogueFolder;
    QCheckBox *m_playSounds;
    QCheckBox *m_loopSounds;
    QCheckBox *m_music;
    QCheckBox *m_skipNamesInPool;
    QLineEdit *m_soundFolder;
};

} // namespace bramblet
