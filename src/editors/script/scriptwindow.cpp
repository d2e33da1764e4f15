/*
 * Hosts the script editor and ties it to a `ScriptSession`, which holds the loaded script, its
 * text, the undo state and the recent list. The window mirrors the session in `showSession` when
 * the session's changed callback fires or when the 250 ms poll reports a load or a release. Edits
 * go back through `editorTextChanged`, which `m_showing` silences while the window is writing the
 * session's text into the editor itself. Context help analyses the caret into `m_context` and
 * fills the hint panel; suggestions, templates, presets and blocks all rebuild the lines and apply
 * them through `replaceTextMinimally`. `setEnvironment` supplies the folders that the look, the
 * presets and the saved settings are read from and written to.
 */
#include "editors/script/scriptwindow.h"
#include "editors/undobutton.h"
#include "model/document/projectdocument.h"

#include "editors/script/scriptappearance.h"
#include "editors/script/scripthintpanel.h"
#include "editors/script/scriptlexer.h"
#include "editors/script/scriptsearchpanel.h"
#include "model/data/keywordlists.h"
#include "model/data/project.h"
#include "model/script/presets.h"
#include "model/script/scriptsearch.h"
#include "model/script/scripttemplates.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "widgets/qtmessages.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace bramblet {

// The colour is packed with red in the low byte: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor colourFromWindows(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// The inverse of `colourFromWindows`; alpha is dropped.
quint32 colourToWindows(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// --- The window ----------------------------------------------------------------

ScriptWindow::ScriptWindow(ProjectDocument &document, QString &handover, QWidget *parent)
    : ScriptWindow(*new ScriptSession(document, handover), parent)
{
    // The delegating constructor made the session with `new`; owning it here deletes it with the
    // window, while a session passed in directly is left to its owner.
    m_ownedSession.reset(&m_session);
}

ScriptWindow::ScriptWindow(ScriptSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("scriptwin"));
    m_edit = new ScriptEdit(this);
    m_edit->setObjectName(QStringLiteral("script"));
    m_lexer = new ScriptLexer(m_edit);
    m_edit->setLexer(m_lexer);

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        return b;
    };
    m_add = button("bn_add", uiText(UiText::Add));
    // The two hints are as the buttons have always had them: the add
    // button names brackets and the bracket button names commands.
    m_add->setToolTip(uiText(UiText::InsertBrackets));
    m_brackets = button("bn_brackets", QStringLiteral("{  }"));
    m_brackets->setToolTip(uiText(UiText::AddAScriptcommand));
    m_undo = button("bn_undo", QString());
    showUndoHint(m_undo);
    m_search = button("bn_search", uiText(UiText::Search));
    m_instant = button("bn_instant", QStringLiteral("Instant Update"));
    // Starts disabled; `poll` enables it while a test game is running.
    m_instant->setEnabled(false);
    m_hintToggle = button("bn_hint", QStringLiteral("?"));
    m_font = button("bn_font", QStringLiteral("A"));
    m_recent = button("bn_recent", QStringLiteral("V"));
    m_recentMenu = new QMenu(this);
    m_recentMenu->setObjectName(QStringLiteral("recentpopup"));
    // A fixed number of recent actions is made once, each bound to its 1-based slot;
    // `prepareRecentMenu` fills in their captions before every popup.
    for (int i = 1; i <= kRecentScripts; ++i) {
        QAction *a = m_recentMenu->addAction(QString());
        a->setObjectName(QStringLiteral("recent%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { m_session.chooseRecent(i); });
    }

    // The search panel, hidden until "Search" is pressed.
    m_searchPanel = new ScriptSearchPanel(this);
    m_searchPanel->hide();

    // The hint panel below the text.
    m_hintPanel = new ScriptHintPanel(this);
    connect(m_hintPanel, &ScriptHintPanel::suggestionClicked, this, [this](const QString &entry) {
        // The window is raised first, and `pickKeyword` then returns focus to the editor.
        raise();
        pickKeyword(suggestionKeyword(entry));
    });

    // A child of the editor, so `refreshHelp` can move it to the caret's pixel position; hidden
    // until the context asks for a colour.
    m_colourButton = new QToolButton(m_edit);
    m_colourButton->setObjectName(QStringLiteral("colorpicker"));
    m_colourButton->setText(QStringLiteral("RGB"));
    m_colourButton->setToolTip(QStringLiteral("RGB Color"));
    m_colourButton->hide();

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    // Editing buttons on the left, a stretch, then the hint, font and recent buttons on the right.
    for (QToolButton *b : { m_add, m_brackets, m_undo, m_search, m_instant })
        tools->addWidget(b);
    tools->addStretch(1);
    for (QToolButton *b : { m_hintToggle, m_font, m_recent })
        tools->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addWidget(m_searchPanel);
    // The editor takes stretch 1, so all spare height goes to it.
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_hintPanel);

    m_commands = new QMenu(this);
    m_commands->setObjectName(QStringLiteral("commands"));
    buildCommandsMenu();

    m_editorMenu = new QMenu(this);
    m_editorMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *cut = m_editorMenu->addAction(uiText(UiText::Cut));
    cut->setObjectName(QStringLiteral("cut"));
    QAction *copy = m_editorMenu->addAction(uiText(UiText::Copy));
    copy->setObjectName(QStringLiteral("copy"));
    QAction *paste = m_editorMenu->addAction(uiText(UiText::Insert_195));
    paste->setObjectName(QStringLiteral("insert"));
    connect(cut, &QAction::triggered, m_edit, &QsciScintilla::cut);
    connect(copy, &QAction::triggered, m_edit, &QsciScintilla::copy);
    connect(paste, &QAction::triggered, m_edit, &QsciScintilla::paste);

    connect(m_edit, &QsciScintilla::textChanged, this, &ScriptWindow::editorTextChanged);
    connect(m_edit, &ScriptEdit::mouseMoved, this,
            [this] { emit statusHint(uiText(UiText::ScriptCustomizeTheScriptsForThe)); });
    connect(m_edit, &ScriptEdit::keyReleased, this, &ScriptWindow::keyReleased);
    connect(m_edit, &ScriptEdit::mouseReleased, this, &ScriptWindow::mouseReleased);
    connect(m_undo, &QToolButton::clicked, this, &ScriptWindow::undo);
    connect(m_recent, &QToolButton::clicked, this,
            [this] { prepareRecentMenu()->popup(QCursor::pos()); });
    connect(m_add, &QToolButton::clicked, this, [this] { m_commands->popup(QCursor::pos()); });
    connect(m_brackets, &QToolButton::clicked, this, &ScriptWindow::insertBlock);
    connect(m_search, &QToolButton::clicked, this,
            [this] { m_searchPanel->setVisible(m_searchPanel->isHidden()); });
    connect(m_searchPanel, &ScriptSearchPanel::searchDownClicked, this, &ScriptWindow::searchDown);
    connect(m_searchPanel, &ScriptSearchPanel::searchUpClicked, this, &ScriptWindow::searchUp);
    connect(m_searchPanel, &ScriptSearchPanel::replaceClicked, this, &ScriptWindow::replaceAll);
    connect(m_instant, &QToolButton::clicked, this, &ScriptWindow::instantUpdate);
    connect(m_hintToggle, &QToolButton::clicked, this,
            [this] { m_hintPanel->setVisible(m_hintPanel->isHidden()); });
    connect(m_font, &QToolButton::clicked, this, &ScriptWindow::openAppearance);
    connect(m_colourButton, &QToolButton::clicked, this, &ScriptWindow::chooseColour);

    // Opening a file and picking a colour are replaceable function members; `editPresets` and
    // `chooseColour` call them only when they are set.
    m_openFile = [](const QString &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    m_pickColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor c =
            QColorDialog::getColor(initial, this, QString(), QColorDialog::DontUseNativeDialog);
        // A cancelled dialog returns an invalid colour, which becomes nullopt.
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };

    setLook(m_look);
    // Both callbacks capture `this` and are cleared again in the destructor, since a session
    // passed in may outlive the window.
    m_session.setChangedCallback([this] { showSession(); });
    m_session.setTopLineSource([this] { return m_edit->firstVisibleLine(); });
    m_pollTimer.setInterval(250);
    connect(&m_pollTimer, &QTimer::timeout, this, &ScriptWindow::poll);
    m_pollTimer.start();
    showSession();
}

ScriptWindow::~ScriptWindow()
{
    m_session.setChangedCallback({});
    m_session.setTopLineSource({});
}

void ScriptWindow::setEnvironment(Messages *messages, const QString &workDir,
                                  const QString &documentsDir)
{
    m_messages = messages;
    m_workDir = workDir;
    m_documentsDir = documentsDir;
    // Without a work folder the current look stays.
    if (!workDir.isEmpty())
        setLook(readScriptEditorLook(workDir));
    // Preset items depend on the work folder, so they are rebuilt whenever the environment is set.
    buildPresetItems();
}

Messages *ScriptWindow::messages()
{
    // Falls back to a `QtMessages` made on first need and kept for later calls.
    if (m_messages)
        return m_messages;
    if (!m_ownMessages)
        m_ownMessages = std::make_unique<QtMessages>(this);
    return m_ownMessages.get();
}

void ScriptWindow::buildCommandsMenu()
{
    QMenu *presets = m_commands->addMenu(uiText(UiText::Presets));
    presets->setObjectName(QStringLiteral("Vorlagen1"));
    m_customPresets = presets->addMenu(uiText(UiText::CustomPresets));
    m_customPresets->setObjectName(QStringLiteral("EigeneVorlagen1"));
    QAction *edit = m_customPresets->addAction(uiText(UiText::EditPresets));
    edit->setObjectName(QStringLiteral("editpreset"));
    connect(edit, &QAction::triggered, this, &ScriptWindow::editPresets);
    m_customPresets->addSeparator();
    presets->addSeparator();
    // The item and character skeletons read the session when triggered, so they use the names for
    // whatever key is current at the moment of the click.
    const struct
    {
        const char *name;
        UiText caption;
        std::function<QStringList()> lines;
    } skeletons[] = {
        { "Gegenstand2", UiText::Item,
          [this] {
              return itemSkeleton(skeletonItemName(m_session.project(), m_session.currentKey()));
          } },
        { "Character2", UiText::Character_31,
          [this] {
              return characterSkeleton(
                  skeletonCharacterName(m_session.project(), m_session.currentKey()));
          } },
        { "Objekt1", UiText::Object,
          [] {
              return objectSkeleton();
          } },
        { "Raum1", UiText::Room,
          [] {
              return roomSkeleton();
          } },
    };
    for (const auto &s : skeletons) {
        QAction *a = presets->addAction(uiText(s.caption));
        a->setObjectName(QLatin1String(s.name));
        const auto lines = s.lines;
        connect(a, &QAction::triggered, this, [this, lines] { insertSkeleton(lines()); });
    }
    presets->addSeparator();
    // Nine text-scene presets; only the one-row caption is singular.
    for (int rows = 1; rows <= 9; ++rows) {
        QAction *a =
            presets->addAction(rows == 1 ? QStringLiteral("Textscene Level, 1 Row")
                                         : QStringLiteral("Textscene Level, %1 Rows").arg(rows));
        a->setObjectName(QStringLiteral("t%1").arg(rows));
        connect(a, &QAction::triggered, this,
                [this, rows] { insertSkeleton(textSceneSkeleton(rows)); });
    }

    // Separators stand where the groups of the menu change.
    const QStringList separatorBefore = { "OnIf1", "Aktion1", "Objekt2", "FX1", "ext1" };
    for (const TemplateMenu &menu : templateMenus()) {
        // A separator goes before each menu whose object name is in the list.
        if (separatorBefore.contains(QLatin1String(menu.objectName)))
            m_commands->addSeparator();
        // The caption comes from `uiText` when the template gives a `captionText`, otherwise from
        // its raw UTF-8 caption.
        QMenu *sub = m_commands->addMenu(menu.captionText ? uiText(*menu.captionText)
                                                          : QString::fromUtf8(menu.caption));
        sub->setObjectName(QLatin1String(menu.objectName));
        for (const CommandTemplate &t : menu.items) {
            // "&" would turn into a mnemonic; the captions hold none.
            QAction *a = sub->addAction(QString::fromUtf8(t.caption));
            const QString text = QString::fromUtf8(t.text);
            const int offset = t.caretOffset;
            connect(a, &QAction::triggered, this,
                    [this, text, offset] { insertCommandTemplate(text, offset); });
        }
    }
}

void ScriptWindow::buildPresetItems()
{
    // The preset items are made once, as the menu is built at start-up;
    // a changed body is read afresh at every insertion.
    const QList<QAction *> actions = m_customPresets->actions();
    // Removes the items of an earlier call; the edit action and the separator stay.
    for (QAction *a : actions) {
        if (a->objectName().startsWith(QLatin1String("preset"))
            && a->objectName() != QLatin1String("editpreset"))
            delete a;
    }
    if (m_workDir.isEmpty())
        return;
    const QList<ScriptPreset> presets = readPresets(m_workDir);
    // Items are numbered from 1; `insertPreset` rereads the file by that number, so a number past
    // the end of the new list does nothing.
    for (int n = 1; n <= presets.size(); ++n) {
        QAction *a = m_customPresets->addAction(presets[n - 1].name);
        a->setObjectName(QStringLiteral("preset%1").arg(n));
        a->setData(n);
        connect(a, &QAction::triggered, this, [this, n] { insertPreset(n); });
    }
}

void ScriptWindow::setLook(const ScriptEditorLook &look)
{
    m_look = look;
    QFont font(look.fontName);
    font.setStyleHint(QFont::Monospace);
    // The size is held to 1..200 points.
    font.setPointSize(std::clamp(look.fontSize, 1, 200));
    const struct
    {
        int style;
        ScriptColour colour;
    } styles[] = {
        { ScriptLexer::Default, ScriptColour::Identifier },
        { ScriptLexer::Identifier, ScriptColour::Identifier },
        { ScriptLexer::Keyword, ScriptColour::Command },
        { ScriptLexer::String, ScriptColour::String },
        { ScriptLexer::Comment, ScriptColour::Comment },
        { ScriptLexer::Number, ScriptColour::Number },
        { ScriptLexer::Symbol, ScriptColour::Symbol },
    };
    const QColor background = colourFromWindows(look.colour(ScriptColour::Background));
    for (const auto &s : styles) {
        QFont f = font;
        // Only keywords are bold and only comments italic, as in the lexer's own default fonts.
        f.setBold(s.style == ScriptLexer::Keyword);
        f.setItalic(s.style == ScriptLexer::Comment);
        m_lexer->setFont(f, s.style);
        m_lexer->setColor(colourFromWindows(look.colour(s.colour)), s.style);
        m_lexer->setPaper(background, s.style);
    }
    m_lexer->setDefaultPaper(background);
    m_lexer->setDefaultFont(font);
    m_edit->setCaretForegroundColor(colourFromWindows(look.colour(ScriptColour::Identifier)));
    // `recolor` is needed for the editor to show the new styles.
    m_edit->recolor();
}

void ScriptWindow::showSession()
{
    // Setting the editor text raises `textChanged`; `m_showing` keeps that from being sent back to
    // the session as an edit.
    m_showing = true;
    const bool loaded = m_session.hasScript();
    if (m_edit->text() != m_session.text())
        m_edit->setText(m_session.text());
    m_edit->setEnabled(loaded);
    m_add->setEnabled(loaded);
    m_brackets->setEnabled(loaded);
    m_undo->setEnabled(m_session.undoEnabled());
    setWindowTitle(m_session.title());
    m_showing = false;
}

void ScriptWindow::poll()
{
    // A running test game says so with its marker file; the button follows
    // it while a script is loaded.
    if (m_add->isEnabled() && !m_documentsDir.isEmpty())
        m_instant->setEnabled(QFile::exists(runningGameMarkerPath(m_documentsDir)));

    switch (m_session.poll()) {
    case ScriptSession::PollResult::Nothing:
        return;
    case ScriptSession::PollResult::Loaded:
        showSession();
        // After a load the session's top line is scrolled into view, the editor's undo history is
        // dropped and the text counts as unmodified.
        m_edit->setFirstVisibleLine(m_session.topLine());
        m_edit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_edit->setModified(false);
        // Focus moves to the script only when the keyboard is already inside this window.
        if (isVisible() && holdsKeyboard())
            m_edit->setFocus();
        clearHelp();
        break;
    case ScriptSession::PollResult::Released:
        showSession();
        // A release is handled like a load, but without scrolling or taking focus.
        m_edit->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_edit->setModified(false);
        clearHelp();
        break;
    }
}

bool ScriptWindow::holdsKeyboard() const
{
    // Docked in the main window, this window counts as active only while the
    // keyboard is inside it (or inside its frame). A load asked for from the
    // project tree - a click, or a duplicate whose new name is being typed -
    // must not pull the keys into the script.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !isActiveWindow())
        return false;
    // When docked, the parent is an MDI subwindow frame, and focus there counts as well.
    const QWidget *frame = qobject_cast<const QMdiSubWindow *>(parentWidget());
    return focus == this || isAncestorOf(focus)
        || (frame && (focus == frame || frame->isAncestorOf(focus)));
}

void ScriptWindow::editorTextChanged()
{
    if (m_showing)
        return;
    m_session.editorChanged(m_edit->text());
    // The undo button follows the session, not the editor.
    m_undo->setEnabled(m_session.undoEnabled());
}

QMenu *ScriptWindow::prepareRecentMenu()
{
    // Stale entries go first, then slots with an empty caption are hidden.
    m_session.dropStaleRecent();
    const QList<QAction *> actions = m_recentMenu->actions();
    for (int i = 1; i <= kRecentScripts && i <= actions.size(); ++i) {
        const QString &caption = m_session.recent(i).caption;
        actions[i - 1]->setText(caption);
        actions[i - 1]->setVisible(!caption.isEmpty());
    }
    return m_recentMenu;
}

// --- Context help ------------------------------------------------------------------

void ScriptWindow::clearHelp()
{
    // Resetting the context and the suggestions means that a number key pressed afterwards picks
    // nothing.
    m_context = ScriptContext();
    m_suggestions = Suggestions();
    m_hintPanel->clearHelp();
    m_colourButton->hide();
}

void ScriptWindow::refreshHelp()
{
    const ScriptEdit::Caret c = m_edit->caret();
    // The whole text is analysed together with the caret offset, the column and the line length.
    m_context = analyseScriptContext(m_edit->text(), c.offset, c.column, c.lineLength);
    m_colourButton->setVisible(m_context.colourPicker);
    if (m_context.colourPicker) {
        const QPoint at = m_edit->caretPoint();
        // The button goes just under the caret: the caret's y plus the height of its line.
        m_colourButton->move(at.x(), at.y() + m_edit->textHeight(c.line));
        m_colourButton->raise();
    }
    showSuggestions();
}

void ScriptWindow::showSuggestions()
{
    m_suggestions = fillSuggestions(m_context, m_session.project().keywordLists);
    m_hintPanel->showHelp(m_context.hint, m_suggestions);
}

void ScriptWindow::pickKeyword(const QString &keyword)
{
    if (!m_session.hasScript())
        return;
    const ScriptEdit::Caret c = m_edit->caret();
    const QStringList lines = m_edit->lines();
    // A caret outside the lines changes nothing.
    if (c.line < 0 || c.line >= lines.size())
        return;
    int column = c.column;
    QStringList changed = lines;
    // The caret is placed at `column` as it stands after `replaceWordAtCaret`.
    changed[c.line] = replaceWordAtCaret(lines[c.line], column, m_context.pickWord(),
                                         m_context.pickRest(), keyword);
    m_edit->replaceTextMinimally(changed.join(u'\n'));
    m_edit->setCaret(c.line, column);
    // The suggestions are cleared so that a second key release cannot pick again from the old
    // list.
    m_suggestions = Suggestions();
    m_hintPanel->clearSuggestions();
    m_edit->setFocus();
}

void ScriptWindow::keyReleased(HelpKeyRelease release)
{
    switch (release.kind) {
    case HelpKeyRelease::Nothing:
        return;
    case HelpKeyRelease::PickFirst:
        // Picks the first entry only with focus in the editor, a non-empty first box and a visible
        // panel.
        if (m_edit->hasFocus() && !m_suggestions.first.isEmpty() && m_hintPanel->isVisible())
            pickKeyword(suggestionKeyword(m_suggestions.first.first()));
        return;
    case HelpKeyRelease::PickNumber: {
        // A number without an entry does nothing, not even a refresh.
        const QString keyword = suggestionForDigit(m_suggestions, release.number);
        if (!keyword.isEmpty())
            pickKeyword(keyword);
        return;
    }
    case HelpKeyRelease::Refresh:
        if (m_hintPanel->isVisible())
            refreshHelp();
        return;
    }
}

void ScriptWindow::mouseReleased(Qt::MouseButton button)
{
    const QList<QAction *> actions = m_editorMenu->actions();
    // Every menu action starts disabled; only a right click enables some of them and shows the
    // menu.
    for (QAction *a : actions)
        a->setEnabled(false);
    if (button == Qt::RightButton) {
        const bool selected = m_edit->hasSelectedText();
        // The actions are cut, copy and insert, in the order the constructor added them.
        actions[0]->setEnabled(selected);
        actions[1]->setEnabled(selected);
        actions[2]->setEnabled(m_edit->isEnabled() && !m_edit->isReadOnly()
                               && m_edit->SendScintilla(QsciScintillaBase::SCI_CANPASTE));
        m_editorMenu->popup(QCursor::pos());
    }
    // Any mouse release refreshes the help while the panel is visible.
    if (m_hintPanel->isVisible())
        refreshHelp();
}

// --- Insertions ------------------------------------------------------------------

void ScriptWindow::applyInsertion(const QStringList &lines, int caretLine, int caretColumn)
{
    // Applied as one undoable step that changes only the part that differs.
    m_edit->replaceTextMinimally(lines.join(u'\n'));
    // The edit is stored and told like any other, which marks the project
    // modified.
    m_edit->setCaret(caretLine, caretColumn);
    m_edit->setFocus();
}

void ScriptWindow::insertCommandTemplate(const QString &templateText, int caretOffset)
{
    if (!m_session.hasScript())
        return;
    const ScriptEdit::Caret c = m_edit->caret();
    const ScriptInsertion r =
        insertTemplate(m_edit->lines(), c.line, c.column, templateText, caretOffset);
    applyInsertion(r.lines, r.caretLine, r.caretColumn);
    // The hint for the new statement shows at once, panel or not.
    refreshHelp();
}

void ScriptWindow::insertSkeleton(const QStringList &lines)
{
    if (!m_session.hasScript())
        return;
    // The skeleton goes above the caret's line.
    const ScriptInsertion r = insertLinesAbove(m_edit->lines(), m_edit->caret().line, lines);
    applyInsertion(r.lines, r.caretLine, r.caretColumn);
}

void ScriptWindow::insertBlock()
{
    if (!m_session.hasScript())
        return;
    const ScriptEdit::Caret c = m_edit->caret();
    const ScriptInsertion r = bramblet::insertBlock(m_edit->lines(), c.line, c.column);
    applyInsertion(r.lines, r.caretLine, r.caretColumn);
}

void ScriptWindow::insertPreset(int number)
{
    if (!m_session.hasScript() || m_workDir.isEmpty())
        return;
    // The file is reread on every insertion, so an edited body is used at once.
    const QList<ScriptPreset> presets = readPresets(m_workDir);
    if (number < 1 || number > presets.size())
        return;
    insertSkeleton(presets[number - 1].body);
}

void ScriptWindow::editPresets()
{
    if (m_workDir.isEmpty())
        return;
    QString error;
    const QString path = ensurePresetFile(m_workDir, &error);
    if (path.isEmpty()) {
        messages()->error(uiText(UiText::PresetFileCouldNotBeCreated).arg(error));
        return;
    }
    // With no opener set, nothing happens and no error is shown.
    if (m_openFile && !m_openFile(path)) {
        messages()->error(uiText(UiText::NoProgramCouldOpen).arg(path));
    }
}

// --- Commands ---------------------------------------------------------------------

void ScriptWindow::search(bool down)
{
    const QString needle = m_searchPanel->searchText();
    if (needle.isEmpty())
        return;
    // The current selection is passed along, so the search continues from the last hit.
    const auto [from, to] = m_edit->selectedCharacters();
    const SearchHit hit = searchScript(m_edit->text(), needle, from, to, down, *messages());
    if (hit.found())
        m_edit->selectCharacters(hit.start, hit.length);
}

void ScriptWindow::searchDown()
{
    search(true);
}

void ScriptWindow::searchUp()
{
    search(false);
}

void ScriptWindow::replaceAll()
{
    if (!m_session.hasScript() || m_searchPanel->searchText().isEmpty())
        return;
    // `replaceInScript` works on this copy; the callback shows each intermediate state, and the
    // final copy is applied once more afterwards.
    QString text = m_edit->text();
    const int firstLine = m_edit->firstVisibleLine();
    // The replacements so far show in the editor while it asks about the
    // next occurrence, which is selected; undo takes them back as one step.
    m_edit->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    replaceInScript(text, m_searchPanel->searchText(), m_searchPanel->replaceText(), *messages(),
                    [this](const QString &current, qsizetype start, qsizetype length) {
                        m_edit->replaceTextMinimally(current);
                        m_edit->selectCharacters(start, length);
                        m_edit->ensureCursorVisible();
                    });
    m_edit->replaceTextMinimally(text);
    m_edit->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    // The earlier scroll position is restored only if that line still exists, or when the text is
    // empty.
    if (text.isEmpty() || firstLine < m_edit->lines().size())
        m_edit->setFirstVisibleLine(firstLine);
}

void ScriptWindow::instantUpdate()
{
    // Writes the session's lines for the current key under the project's `createPath`.
    writeInstantUpdate(m_session.project().createPath, m_session.currentKey(), m_session.lines(),
                       *messages());
}

void ScriptWindow::chooseColour()
{
    if (!m_pickColour)
        return;
    // The dialog starts at white; a cancel leaves the editor and the clipboard untouched.
    const std::optional<QColor> c = m_pickColour(Qt::white);
    if (!c)
        return;
    // The colour text goes in through the clipboard and a paste, so it stays on the clipboard
    // afterwards.
    QApplication::clipboard()->setText(colourParameterText(colourToWindows(*c)));
    m_edit->paste();
    m_edit->setFocus();
    m_colourButton->hide();
}

void ScriptWindow::undo()
{
    m_edit->undo();
    // The button is disabled once the editor has nothing left to undo; it is not re-enabled here.
    if (!m_edit->isUndoAvailable())
        m_undo->setEnabled(false);
}

QLabel *ScriptWindow::hintLine() const
{
    return m_hintPanel->hintLine();
}

QListWidget *ScriptWindow::suggestionBox(int n) const
{
    return m_hintPanel->box(n);
}

ScriptAppearanceDialog *ScriptWindow::appearanceDialog()
{
    // Made on first use and kept for the life of the window.
    if (!m_appearance)
        m_appearance = std::make_unique<ScriptAppearanceDialog>(*this);
    return m_appearance.get();
}

void ScriptWindow::openAppearance()
{
    appearanceDialog()->open();
}

void ScriptWindow::setPictureFolder(const QString &datfilesDir)
{
    showUndoIcon(m_undo, datfilesDir);
}

void ScriptWindow::closeScript()
{
    m_session.close();
    showSession();
    clearHelp();
}

void ScriptWindow::closeEvent(QCloseEvent *event)
{
    closeScript();
    if (!m_workDir.isEmpty())
        writeScriptEditorSettings(m_workDir, m_look, !m_hintPanel->isHidden());
    // Resetting the flag lets the next show read the saved panel state again.
    m_shownSinceClose = false;
    emit closed();
    QWidget::closeEvent(event);
}

void ScriptWindow::showEvent(QShowEvent *event)
{
    // Once per show of the window: a restored main window shows it again
    // and must not undo a hint panel hidden since.
    if (!m_shownSinceClose && !m_workDir.isEmpty()) {
        m_shownSinceClose = true;
        m_hintPanel->setVisible(readHintPanelVisible(m_workDir));
    }
    QWidget::showEvent(event);
}

void ScriptWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each box gets half of the width beyond 400, plus 190, and never less than 60: width 800
    // gives 390, and width 100 gives -150 + 190 = 40, which is raised to 60.
    const int boxWidth = std::max(60, (width() - 400) / 2 + 190);
    m_hintPanel->setBoxWidth(boxWidth);
}

} // namespace bramblet
