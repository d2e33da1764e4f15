/*
 * Shows the project's command settings (the verb table, the three action-line words and the bool
 * list) and passes every edit to the CommandSettingsEditor `m_editor`, which owns the rules.
 * `refreshFromModel` rebuilds every widget from `m_editor.settings()` under signal blockers, so
 * filling a widget is never taken for a user edit. It runs at construction, when a project is
 * opened and after each close attempt. Adding and renaming a bool go through the shared
 * TextEntryForm, whose `entered` signal comes back to `textEntered`.
 */
#include "editors/settings/commandlistform.h"
#include "model/document/projectdocument.h"

#include "widgets/textentryform.h"

#include "model/data/commandsettings.h"
#include "model/data/project.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bramblet {

namespace {

// Keeps what is typed into a field free of the characters that would break
// a statement, with the caret staying after the same character.
void stripWhileTyping(QLineEdit *edit)
{
    // Hooked to `textEdited`, which only user typing emits, so the `setText` below does not call
    // this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        const FilteredText f =
            filterKeepingCaret(edit->text(), edit->cursorPosition(),
                               [](const QString &t) { return stripSyntaxChars(t); });
        // The text is only rewritten when the filter removed something; `setText` puts the caret
        // at the end, so it is moved back to the position the filter worked out.
        if (f.text != edit->text()) {
            edit->setText(f.text);
            edit->setCursorPosition(f.caret);
        }
    });
}

// Edits the verb table's cells with the default editor, and gives it the same character stripping
// as the word fields whenever that editor is a QLineEdit.
class VerbCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            stripWhileTyping(edit);
        return w;
    }
};

// The words in field order: `m_words[i]`, `wordNames[i]` and `titles[i]` in the constructor all
// belong to `kWords[i]`.
constexpr ActionWord kWords[3] = { ActionWord::Link, ActionWord::Give, ActionWord::Walk };

} // namespace

CommandListForm::CommandListForm(ProjectDocument &document, Messages &messages,
                                 TextEntryForm &textEntry, QWidget *parent)
    : ToolWindow(parent)
    , m_document(document)
    , m_editor(document)
    , m_messages(messages)
    , m_textEntry(textEntry)
{
    setObjectName(QStringLiteral("commandlist"));
    // A project read from a file replaces what this window shows.
    connect(&m_document, &ProjectDocument::changed, this, [this](const ProjectChange &change) {
        if (change.kind == ProjectChange::ProjectOpened)
            refreshFromModel();
    });
    setWindowTitle(uiText(UiText::CommandsAndBools_328));
    auto *layout = new QGridLayout(this);

    auto *commandsLabel = new QLabel(uiText(UiText::Commands), this);
    commandsLabel->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(commandsLabel, 0, 0);
    // Column 0 holds the command and column 1 the displayed text; table row r-1 shows `verbs[r]`,
    // so the verb list is indexed from 1 up to `kVerbRows`.
    m_grid = new QTableWidget(kVerbRows, 2, this);
    m_grid->setObjectName(QStringLiteral("commandgrid"));
    m_grid->setHorizontalHeaderLabels({ uiText(UiText::Commandname), uiText(UiText::Displayed) });
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Both headings stay readable, in bold too (the current column's is).
    {
        // Each column gets its heading's width in bold plus 24 pixels, and the table at least both
        // columns plus the row header, the scroll bar and 4 pixels; headings of 80 and 60 pixels
        // give columns of 104 and 84.
        QFont bold = m_grid->horizontalHeader()->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        int columns = 0;
        for (int c = 0; c < 2; ++c) {
            const int width =
                metrics.horizontalAdvance(m_grid->horizontalHeaderItem(c)->text()) + 24;
            m_grid->setColumnWidth(c, width);
            columns += width;
        }
        m_grid->setMinimumWidth(columns + m_grid->verticalHeader()->sizeHint().width()
                                + m_grid->verticalScrollBar()->sizeHint().width() + 4);
    }
    m_grid->setItemDelegate(new VerbCellDelegate(m_grid));
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { m_editor.clickTable(); });
    // Table rows are zero-based and verbs one-based, hence the +1. `refreshFromModel` blocks this
    // signal while it fills the cells.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        m_editor.setVerbCell(item->row() + 1, item->column(), item->text());
    });
    layout->addWidget(m_grid, 1, 0, 3, 1);

    const char *wordNames[3] = { "ed_linktext", "ed_givelink", "ed_walkto" };
    const QString titles[3] = { uiText(UiText::LinkText), uiText(UiText::GiveLink),
                                uiText(UiText::WalkText) };
    auto *words = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *box = new QGroupBox(titles[i], this);
        // Only the third box gets an object name.
        if (i == 2)
            box->setObjectName(QStringLiteral("gb_walktext"));
        auto *boxLayout = new QVBoxLayout(box);
        QLineEdit *edit = new QLineEdit(box);
        edit->setObjectName(QLatin1String(wordNames[i]));
        boxLayout->addWidget(edit);
        m_words[i] = edit;
        const ActionWord w = kWords[i];
        // Connected before the `typeActionWord` slot, so the filter runs first and the editor is
        // given the stripped text.
        stripWhileTyping(edit);
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit, w] { m_editor.typeActionWord(w, edit->text()); });
        // When the field is left, the editor answers the text to show, which can differ from what
        // was typed; `setText` does not emit `textEdited`, so this does not loop.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit, w] { edit->setText(m_editor.leaveActionWord(w, edit->text())); });
        words->addWidget(box);
    }
    words->addStretch();
    layout->addLayout(words, 1, 1);

    auto *boolsLabel = new QLabel(uiText(UiText::Bools), this);
    boolsLabel->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(boolsLabel, 0, 2);
    m_bools = new QListWidget(this);
    m_bools->setObjectName(QStringLiteral("boollist"));
    m_bools->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_bools, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // The row number is the bool's index because `refreshBools` adds the items in the order of
        // `settings().bools`.
        m_editor.setBoolInitial(m_bools->row(item), item->checkState() == Qt::Checked);
    });
    connect(m_bools, &QListWidget::itemDoubleClicked, this, [this] { renameBool(); });
    // The list's context menu has a single Add action, which does the same as the "+" button.
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *add = popup->addAction(uiText(UiText::Add));
    add->setObjectName(QStringLiteral("addcommand"));
    connect(add, &QAction::triggered, this, &CommandListForm::addBool);
    connect(m_bools, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(m_bools->mapToGlobal(pos)); });
    layout->addWidget(m_bools, 1, 2);

    auto *buttons = new QHBoxLayout;
    auto *plus = new QPushButton(QStringLiteral("+"), this);
    plus->setObjectName(QStringLiteral("addbool"));
    plus->setToolTip(uiText(UiText::AddBool));
    connect(plus, &QPushButton::clicked, this, &CommandListForm::addBool);
    auto *minus = new QPushButton(QStringLiteral("-"), this);
    minus->setObjectName(QStringLiteral("deletebool"));
    minus->setToolTip(uiText(UiText::RemoveBool));
    connect(minus, &QPushButton::clicked, this, &CommandListForm::deleteBool);
    buttons->addWidget(plus);
    buttons->addWidget(minus);
    buttons->addStretch();
    layout->addLayout(buttons, 2, 2);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(ok, 3, 2, Qt::AlignRight);

    connect(&m_textEntry, &TextEntryForm::entered, this, &CommandListForm::textEntered);
    refreshFromModel();
}

void CommandListForm::refreshFromModel()
{
    const CommandSettings &cs = m_editor.settings();
    {
        // Without the blocker each `setItem` would emit `itemChanged` and write the shown value
        // back through `setVerbCell`.
        QSignalBlocker b(m_grid);
        for (int r = 1; r <= kVerbRows; ++r) {
            m_grid->setItem(r - 1, 0, new QTableWidgetItem(cs.verbs[r].command));
            m_grid->setItem(r - 1, 1, new QTableWidgetItem(cs.verbs[r].displayed));
        }
    }
    for (int i = 0; i < 3; ++i) {
        QSignalBlocker b(m_words[i]);
        m_words[i]->setText(actionWord(cs, kWords[i]));
    }
    refreshBools();
}

// Rebuilds the list from scratch; with `select` at -1 no row is made current after the clear.
void CommandListForm::refreshBools(int select)
{
    QSignalBlocker b(m_bools);
    m_bools->clear();
    for (const BoolEntry &e : m_editor.settings().bools) {
        auto *item = new QListWidgetItem(e.name, m_bools);
        // Checkable items let the check box emit `itemChanged`, which sets the bool's initial
        // value.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.initial ? Qt::Checked : Qt::Unchecked);
    }
    if (select >= 0)
        m_bools->setCurrentRow(select);
}

void CommandListForm::addBool()
{
    // The new name comes back through `textEntered`; nothing is added here.
    TextEntryRequest r;
    r.mode = TextEntryMode::NewBool;
    m_textEntry.ask(r, QString(), false, { this });
}

void CommandListForm::renameBool()
{
    const int i = m_bools->currentRow();
    const QList<BoolEntry> &bools = m_editor.settings().bools;
    // Does nothing when no valid row is current; otherwise the dialog starts from the bool's
    // present name.
    if (i < 0 || i >= bools.size())
        return;
    TextEntryRequest r;
    r.mode = TextEntryMode::RenameBool;
    r.boolIndex = i;
    m_textEntry.ask(r, bools[i].name, true, { this });
}

void CommandListForm::deleteBool()
{
    // The list is rebuilt afterwards, leaving no row selected.
    m_editor.deleteBool(m_bools->currentRow());
    refreshBools();
}

void CommandListForm::textEntered(const TextEntryRequest &request, const TextEntryResult &result)
{
    // The text entry form is shared, so answers to requests of other kinds are ignored here.
    if (request.mode != TextEntryMode::NewBool && request.mode != TextEntryMode::RenameBool)
        return;
    // After a change the list selects the index the form reports; otherwise the row that was
    // current stays selected.
    refreshBools(result.changed ? result.index : m_bools->currentRow());
    // Gives the focus back to this window after the dialog.
    activateWindow();
}

bool CommandListForm::acceptClose()
{
    // A cell still being edited counts as typed.
    for (QLineEdit *editor : m_grid->viewport()->findChildren<QLineEdit *>()) {
        // `commitData` writes the open editor's text into its item, which emits `itemChanged` and
        // reaches `setVerbCell` before the editor is asked to close.
        emit m_grid->itemDelegate()->commitData(editor);
        emit m_grid->itemDelegate()->closeEditor(editor);
    }
    // The editor decides whether closing may go on, using `m_messages` to ask or tell; the window
    // is refreshed in either case, so it shows whatever the editor settled on.
    const bool ok = m_editor.close(m_messages);
    refreshFromModel();
    return ok;
}

} // namespace bramblet
