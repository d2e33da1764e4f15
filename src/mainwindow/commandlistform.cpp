/*
 * Edits a project's command settings in three parts: a grid of verb rows, three action-word fields
 * and a list of checkable flags. Every edit writes straight into the project's command settings
 * and sets its modified flag. refreshFromModel rebuilds the widgets from the model with their
 * signals blocked, so filling them never writes back. Adding or renaming a flag goes through the
 * shared text entry form, whose entered signal brings the result back to textEntered. acceptClose
 * commits any open cell editor before closeCommandSettings runs, then shows the model again.
 */
#include "mainwindow/commandlistform.h"

#include "mainwindow/textentryform.h"

#include "model/data/commandsettings.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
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
    // textEdited fires only for the user's typing and not for setText, so setting the stripped
    // text here does not call this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        const FilteredText f =
            filterKeepingCaret(edit->text(), edit->cursorPosition(),
                               [](const QString &t) { return stripSyntaxChars(t); });
        // Text is set only when something was stripped, so plain typing never has its caret moved.
        if (f.text != edit->text()) {
            edit->setText(f.text);
            edit->setCursorPosition(f.caret);
        }
    });
}

// Gives each editor the grid opens the same filtering as the action-word fields.
class VerbCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        // qobject_cast yields null when the default editor is not a line edit, and such an editor
        // is returned unfiltered.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            stripWhileTyping(edit);
        return w;
    }
};

// The order matches wordNames, titles and mWords: index 0 is Link, 1 is Give and 2 is Walk.
constexpr ActionWord kWords[3] = { ActionWord::Link, ActionWord::Give, ActionWord::Walk };

} // namespace

CommandListForm::CommandListForm(Project &project, Messages &messages, TextEntryForm &textEntry,
                                 QWidget *parent)
    : ToolWindow(parent)
    , mProject(project)
    , mMessages(messages)
    , mTextEntry(textEntry)
{
    setObjectName(QStringLiteral("commandlist"));
    setWindowTitle(uiText(328));
    auto *layout = new QGridLayout(this);

    auto *commandsLabel = new QLabel(uiText(329), this);
    commandsLabel->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(commandsLabel, 0, 0);
    // Column 0 holds each verb's command and column 1 its displayed text, one row per verb.
    mGrid = new QTableWidget(kVerbRows, 2, this);
    mGrid->setObjectName(QStringLiteral("commandgrid"));
    mGrid->setHorizontalHeaderLabels({ uiText(320), uiText(321) });
    mGrid->horizontalHeader()->setStretchLastSection(true);
    mGrid->setItemDelegate(new VerbCellDelegate(mGrid));
    // A click on a cell sets the modified flag even when nothing is then changed.
    connect(mGrid, &QTableWidget::cellClicked, this, [this] { mProject.projectModified = true; });
    connect(mGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // The verbs are read from index 1, so grid row 0 is verbs[1] and the last row is
        // verbs[kVerbRows], matching refreshFromModel.
        VerbRow &row = mProject.commandSettings.verbs[item->row() + 1];
        (item->column() == 0 ? row.command : row.displayed) = item->text();
        mProject.projectModified = true;
    });
    // The grid spans grid rows 1 to 3 of column 0, beside the words, the flag list, its buttons
    // and OK in the other columns.
    layout->addWidget(mGrid, 1, 0, 3, 1);

    const char *wordNames[3] = { "ed_linktext", "ed_givelink", "ed_walkto" };
    const QString titles[3] = { QStringLiteral("LinkText"), QStringLiteral("GiveLink"),
                                uiText(335) };
    auto *words = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *box = new QGroupBox(titles[i], this);
        if (i == 2)
            box->setObjectName(QStringLiteral("gb_walktext"));
        auto *boxLayout = new QVBoxLayout(box);
        QLineEdit *edit = new QLineEdit(box);
        edit->setObjectName(QLatin1String(wordNames[i]));
        boxLayout->addWidget(edit);
        mWords[i] = edit;
        const ActionWord w = kWords[i];
        // This is connected before the lambda below, and Qt calls slots in connection order, so
        // the model receives the already stripped text.
        stripWhileTyping(edit);
        connect(edit, &QLineEdit::textEdited, this, [this, edit, w] {
            mProject.projectModified = true;
            actionWord(mProject.commandSettings, w) = edit->text();
        });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, w] {
            QString &word = actionWord(mProject.commandSettings, w);
            // While typing, the raw text is stored; on leaving, actionWordOnExit's result replaces
            // both the model value and the field.
            word = actionWordOnExit(w, edit->text());
            edit->setText(word);
        });
        words->addWidget(box);
    }
    words->addStretch();
    layout->addLayout(words, 1, 1);

    auto *boolsLabel = new QLabel(uiText(330), this);
    boolsLabel->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(boolsLabel, 0, 2);
    mBools = new QListWidget(this);
    mBools->setObjectName(QStringLiteral("merkerliste"));
    mBools->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mBools, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int i = mBools->row(item);
        // Rows outside the model's list of flags are ignored, so the check state is written only
        // to an existing entry.
        if (i < 0 || i >= mProject.commandSettings.bools.size())
            return;
        mProject.commandSettings.bools[i].initial = item->checkState() == Qt::Checked;
        mProject.projectModified = true;
    });
    connect(mBools, &QListWidget::itemDoubleClicked, this, [this] { renameBool(); });
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *add = popup->addAction(uiText(192));
    add->setObjectName(QStringLiteral("Hinzufgen1"));
    connect(add, &QAction::triggered, this, &CommandListForm::addBool);
    // With the custom context menu policy the list reports a position in its own coordinates,
    // which mapToGlobal turns into a screen position for the popup.
    connect(mBools, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(mBools->mapToGlobal(pos)); });
    layout->addWidget(mBools, 1, 2);

    auto *buttons = new QHBoxLayout;
    auto *plus = new QPushButton(QStringLiteral("+"), this);
    plus->setObjectName(QStringLiteral("addbool"));
    plus->setToolTip(uiText(331));
    connect(plus, &QPushButton::clicked, this, &CommandListForm::addBool);
    auto *minus = new QPushButton(QStringLiteral("-"), this);
    minus->setObjectName(QStringLiteral("deletebool"));
    minus->setToolTip(uiText(332));
    connect(minus, &QPushButton::clicked, this, &CommandListForm::deleteBool);
    buttons->addWidget(plus);
    buttons->addWidget(minus);
    buttons->addStretch();
    layout->addLayout(buttons, 2, 2);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(ok, 3, 2, Qt::AlignRight);

    // Answers from the text entry form come back through textEntered, after addBool or renameBool
    // has asked.
    connect(&mTextEntry, &TextEntryForm::entered, this, &CommandListForm::textEntered);
    refreshFromModel();
}

void CommandListForm::refreshFromModel()
{
    const CommandSettings &cs = mProject.commandSettings;
    {
        QSignalBlocker b(mGrid);
        for (int r = 1; r <= kVerbRows; ++r) {
            // setItem takes ownership of each new item and deletes the one it replaces; the
            // blocker keeps itemChanged from writing these texts back.
            mGrid->setItem(r - 1, 0, new QTableWidgetItem(cs.verbs[r].command));
            mGrid->setItem(r - 1, 1, new QTableWidgetItem(cs.verbs[r].displayed));
        }
    }
    for (int i = 0; i < 3; ++i) {
        QSignalBlocker b(mWords[i]);
        mWords[i]->setText(actionWord(mProject.commandSettings, kWords[i]));
    }
    refreshBools();
}

void CommandListForm::refreshBools(int select)
{
    // With the list's signals blocked, setting the check states does not reach the itemChanged
    // handler and so does not mark the project modified.
    QSignalBlocker b(mBools);
    mBools->clear();
    for (const BoolEntry &e : mProject.commandSettings.bools) {
        auto *item = new QListWidgetItem(e.name, mBools);
        // Without the user-checkable flag the list would show no box to tick.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.initial ? Qt::Checked : Qt::Unchecked);
    }
    // A negative row leaves the list with no row made current.
    if (select >= 0)
        mBools->setCurrentRow(select);
}

void CommandListForm::addBool()
{
    TextEntryRequest r;
    r.mode = TextEntryMode::NewBool;
    // A new flag starts from an empty name; renaming starts from the current one.
    mTextEntry.ask(r, QString(), false, { this });
}

void CommandListForm::renameBool()
{
    const int i = mBools->currentRow();
    // Nothing is asked when no row is current or the row is past the model's list.
    if (i < 0 || i >= mProject.commandSettings.bools.size())
        return;
    TextEntryRequest r;
    r.mode = TextEntryMode::RenameBool;
    r.boolIndex = i;
    mTextEntry.ask(r, mProject.commandSettings.bools[i].name, true, { this });
}

void CommandListForm::deleteBool()
{
    const int i = mBools->currentRow();
    // The current row goes through unchecked, and may be -1 when no row is current.
    bramblet::deleteBool(mProject, i);
    refreshBools();
}

void CommandListForm::textEntered(const TextEntryRequest &request, const TextEntryResult &result)
{
    // The entry form also answers other requests; only flag entries concern this window.
    if (request.mode != TextEntryMode::NewBool && request.mode != TextEntryMode::RenameBool)
        return;
    // After a change the list selects the entry the result names, otherwise the row that was
    // current.
    refreshBools(result.changed ? result.index : mBools->currentRow());
    activateWindow();
}

bool CommandListForm::acceptClose()
{
    // A cell still being edited counts as typed.
    for (QLineEdit *editor : mGrid->viewport()->findChildren<QLineEdit *>()) {
        emit mGrid->itemDelegate()->commitData(editor);
        emit mGrid->itemDelegate()->closeEditor(editor);
    }
    // Committing the open editors first has the grid's itemChanged handler store their text, so
    // closeCommandSettings sees it.
    const bool ok = closeCommandSettings(mProject, mMessages);
    // The widgets are filled again, because closeCommandSettings may have changed the settings.
    refreshFromModel();
    return ok;
}

} // namespace bramblet
