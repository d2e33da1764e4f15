#pragma once

#include "editors/script/scriptedit.h"
#include "editors/script/scripthintpanel.h"
#include "editors/script/scriptsearchpanel.h"
#include "model/edit/scriptsession.h"
#include "model/script/scriptcontext.h"
#include "model/script/scripteditorsettings.h"

#include <QColor>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListWidget;

namespace bramblet {

class Messages;
class ProjectDocument;
class ScriptAppearanceDialog;
class ScriptLexer;

// The script editor window: a thin view over a ScriptSession. It polls the
// script hand-over four times a second (also while hidden), shows what the
// session loaded and hands every edit back, so the project always holds
// what is shown. Loading never marks the project modified.
//
// Below the text it shows which parameter the caret stands in and offers
// keywords; the insert menu, the block button, the author's presets, search
// and replace and the instant update of a running test game sit above it.
class ScriptWindow : public QWidget
{
    Q_OBJECT

public:
    ScriptWindow(ScriptSession &session, QWidget *parent = nullptr);
    // A window with a session of its own over `project`, polling `handover`.
    ScriptWindow(ProjectDocument &document, QString &handover, QWidget *parent = nullptr);
    ~ScriptWindow() override;

    // Where the window keeps its settings and presets, where a running
    // test game leaves its marker, and how it asks and tells. Reads the
    // look and the presets.
    void setEnvironment(Messages *messages, const QString &workDir, const QString &documentsDir);
    // The editor's data folder, with the pictures of its buttons.
    void setPictureFolder(const QString &datfilesDir);
    // How outside files (the preset file) are opened; the desktop's
    // default handler unless a test says otherwise.
    void setFileOpener(std::function<bool(const QString &path)> open)
    {
        m_openFile = std::move(open);
    }
    // How a colour is chosen; the colour dialog unless a test says otherwise.
    void setColourPicker(std::function<std::optional<QColor>(const QColor &)> pick)
    {
        m_pickColour = std::move(pick);
    }

    ScriptSession &session() { return m_session; }
    ScriptEdit *editor() const { return m_edit; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *bracketButton() const { return m_brackets; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *recentButton() const { return m_recent; }
    QToolButton *instantButton() const { return m_instant; }
    QToolButton *colourButton() const { return m_colourButton; }
    // The recent menu as it stands after the last opening.
    QMenu *recentMenu() const { return m_recentMenu; }
    QMenu *commandsMenu() const { return m_commands; }
    QLabel *hintLine() const;
    QListWidget *suggestionBox(int n) const;
    QMenu *editorMenu() const { return m_editorMenu; }
    // The font and colour dialog, made when first opened.
    ScriptAppearanceDialog *appearanceDialog();
    ScriptHintPanel *hintPanel() const { return m_hintPanel; }
    ScriptSearchPanel *searchPanel() const { return m_searchPanel; }
    const ScriptContext &context() const { return m_context; }

    // The editor's font and colours.
    const ScriptEditorLook &look() const { return m_look; }
    void setLook(const ScriptEditorLook &look);

    // Stores and lets the script go, as closing the window does.
    void closeScript();

public slots:
    // One poll of the hand-over string.
    void poll();
    // Drops stale entries and fills the recent menu; answers the menu so
    // the button can pop it up.
    QMenu *prepareRecentMenu();

    // Reads the caret's statement and refills the hint line and boxes.
    void refreshHelp();
    // Puts `keyword` in place of the word at the caret.
    void pickKeyword(const QString &keyword);
    void insertCommandTemplate(const QString &templateText, int caretOffset);
    void insertSkeleton(const QStringList &lines);
    void insertBlock();
    void insertPreset(int number);
    void editPresets();
    void searchDown();
    void searchUp();
    void replaceAll();
    void instantUpdate();
    void chooseColour();
    void undo();
    // The "A" button: the font and colour dialog.
    void openAppearance();

signals:
    // A hint for the main window's status bar.
    void statusHint(const QString &text);
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCommandsMenu();
    void buildPresetItems();
    void showSession();
    void editorTextChanged();
    bool holdsKeyboard() const;
    void clearHelp();
    void showSuggestions();
    void keyReleased(HelpKeyRelease release);
    void mouseReleased(Qt::MouseButton button);
    void applyInsertion(const QStringList &lines, int caretLine, int caretColumn);
    void search(bool down);
    Messages *messages();

    std::unique_ptr<ScriptSession> m_ownedSession;
    ScriptSession &m_session;
    ScriptEdit *m_edit = nullptr;
    ScriptLexer *m_lexer = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_brackets = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_search = nullptr;
    QToolButton *m_instant = nullptr;
    QToolButton *m_hintToggle = nullptr;
    QToolButton *m_font = nullptr;
    QToolButton *m_recent = nullptr;
    QToolButton *m_colourButton = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_commands = nullptr;
    QMenu *m_customPresets = nullptr;
    QMenu *m_editorMenu = nullptr;
    std::unique_ptr<ScriptAppearanceDialog> m_appearance;
    ScriptSearchPanel *m_searchPanel = nullptr;
    ScriptHintPanel *m_hintPanel = nullptr;
    bool m_shownSinceClose = false; // the hint panel setting was read for this show
    QTimer m_pollTimer;
    ScriptContext m_context;
    Suggestions m_suggestions;
    ScriptEditorLook m_look;
    Messages *m_messages = nullptr;
    std::unique_ptr<Messages> m_ownMessages;
    QString m_workDir;
    QString m_documentsDir;
    std::function<bool(const QString &)> m_openFile;
    std::function<std::optional<QColor>(const QColor &)> m_pickColour;
    bool m_showing = false;
};

// A Windows colour (0x00BBGGRR) as a QColor and back.
QColor colourFromWindows(quint32 c);
quint32 colourToWindows(const QColor &c);

} // namespace bramblet
