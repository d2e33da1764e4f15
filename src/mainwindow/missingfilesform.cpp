/*
 * Builds the missing files tool window and drives its checks. `checkProject` collects the
 * project's missing pool entries, searches the session's project folder, and opens the window only
 * when entries remain. `addFolder` relinks from further folders the user picks. `m_missing` is the
 * list the search and relink helpers receive, and `refreshLists` mirrors it into the list widget
 * and the count label. Opening the window sets the session's `projectBusy`, and `acceptClose`
 * clears it.
 */
#include "mainwindow/missingfilesform.h"
#include "model/document/projectdocument.h"

#include "model/data/project.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace bramblet {

MissingFilesForm::MissingFilesForm(ProjectDocument &document, Messages &messages, QWidget *parent)
    : ToolWindow(parent)
    , m_document(document)
    , m_project(document.project())
    , m_messages(messages)
{
    setObjectName(QStringLiteral("missingfiles"));
    setWindowTitle(uiText(UiText::SomeFilesCouldNotBeFound));
    // Row 0 holds the label and the count. Row 1 holds the missing list across both columns. Row 2
    // holds the folder label and Add. Row 3 holds the added folders. OK sits in row 4, column 1.
    auto *layout = new QGridLayout(this);
    auto *l1 = new QLabel(uiText(UiText::MissingFiles), this);
    l1->setObjectName(QStringLiteral("Label1"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(l1, 0, 0);
    layout->addWidget(m_count, 0, 1);
    m_missingList = new QListWidget(this);
    m_missingList->setObjectName(QStringLiteral("missimages"));
    layout->addWidget(m_missingList, 1, 0, 1, 2);
    auto *l2 = new QLabel(uiText(UiText::SearchInFolders), this);
    l2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(l2, 2, 0);
    auto *add = new QPushButton(uiText(UiText::Add), this);
    add->setObjectName(QStringLiteral("Button2"));
    connect(add, &QPushButton::clicked, this, &MissingFilesForm::addFolder);
    layout->addWidget(add, 2, 1);
    m_folders = new QListWidget(this);
    m_folders->setObjectName(QStringLiteral("newfolder"));
    layout->addWidget(m_folders, 3, 0, 1, 2);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(ok, 4, 1);
}

bool MissingFilesForm::checkProject(const QList<QWidget *> &blocked)
{
    // Folders added during an earlier check are forgotten, and each check starts with an empty
    // folder list.
    m_folders->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_missing = listMissingFiles(m_project);
    // Without a project folder no search runs, and every listed entry stays missing.
    if (!m_missing.isEmpty() && !m_document.session().projectFolder.isEmpty())
        searchMissingFiles(m_document, m_missing, m_document.session().projectFolder);
    QApplication::restoreOverrideCursor();
    // When nothing is missing, the lists are still cleared and the window is not opened.
    if (m_missing.isEmpty()) {
        refreshLists();
        return false;
    }
    showMissing(m_missing, blocked);
    return true;
}

void MissingFilesForm::showMissing(const QList<MissingFile> &missing,
                                   const QList<QWidget *> &blocked)
{
    // When `checkProject` passes `m_missing` itself, the self-assignment and the folder clear are
    // skipped.
    if (&missing != &m_missing) {
        m_folders->clear();
        m_missing = missing;
    }
    refreshLists();
    m_document.session().projectBusy = true;
    openOver(blocked);
}

void MissingFilesForm::addFolder()
{
    const QString folder =
        m_messages.folderName(uiText(UiText::SearchInFolders), m_document.session().projectFolder);
    // An empty name means the folder dialog was cancelled.
    if (folder.isEmpty())
        return;
    for (int i = 0; i < m_folders->count(); ++i) {
        // Folders are compared by their exact text. A folder already added returns before any
        // relinking.
        if (m_folders->item(i)->text() == folder)
            return;
    }
    m_folders->addItem(folder);
    // The helper gets `m_missing`; the lists are refreshed afterwards to show what remains.
    relinkMissingFiles(m_document, m_missing, folder);
    refreshLists();
}

void MissingFilesForm::refreshLists()
{
    m_missingList->clear();
    for (const MissingFile &m : std::as_const(m_missing))
        m_missingList->addItem(m.name);
    // Shows the count in brackets, for example "(3)" for three entries.
    m_count->setText(QStringLiteral("(%1)").arg(m_missing.size()));
}

bool MissingFilesForm::acceptClose()
{
    // The close box does what OK does.
    m_document.session().projectBusy = false;
    return true;
}

} // namespace bramblet
