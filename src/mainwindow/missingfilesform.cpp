#include "mainwindow/missingfilesform.h"

#include "model/texts/messages.h"
#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace bramblet {

MissingFilesForm::MissingFilesForm(Project &project, Messages &messages, QWidget *parent)
    : ToolWindow(parent)
    , mProject(project)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("missingfiles"));
    setWindowTitle(uiText(421));
    auto *layout = new QGridLayout(this);
    auto *l1 = new QLabel(uiText(419), this);
    l1->setObjectName(QStringLiteral("Label1"));
    mCount = new QLabel(this);
    mCount->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(l1, 0, 0);
    layout->addWidget(mCount, 0, 1);
    mMissingList = new QListWidget(this);
    mMissingList->setObjectName(QStringLiteral("missimages"));
    layout->addWidget(mMissingList, 1, 0, 1, 2);
    auto *l2 = new QLabel(uiText(420), this);
    l2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(l2, 2, 0);
    auto *add = new QPushButton(uiText(192), this);
    add->setObjectName(QStringLiteral("Button2"));
    connect(add, &QPushButton::clicked, this, &MissingFilesForm::addFolder);
    layout->addWidget(add, 2, 1);
    mFolders = new QListWidget(this);
    mFolders->setObjectName(QStringLiteral("newfolder"));
    layout->addWidget(mFolders, 3, 0, 1, 2);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(ok, 4, 1);
}

bool MissingFilesForm::checkProject(const QList<QWidget *> &blocked)
{
    mFolders->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mMissing = listMissingFiles(mProject);
    if (!mMissing.isEmpty() && !mProject.projectFolder.isEmpty())
        searchMissingFiles(mProject, mMissing, mProject.projectFolder);
    QApplication::restoreOverrideCursor();
    if (mMissing.isEmpty()) {
        refreshLists();
        return false;
    }
    showMissing(mMissing, blocked);
    return true;
}

void MissingFilesForm::showMissing(const QList<MissingFile> &missing,
                                   const QList<QWidget *> &blocked)
{
    if (&missing != &mMissing) {
        mFolders->clear();
        mMissing = missing;
    }
    refreshLists();
    mProject.projectBusy = true;
    openOver(blocked);
}

void MissingFilesForm::addFolder()
{
    const QString folder = mMessages.folderName(uiText(420), mProject.projectFolder);
    if (folder.isEmpty())
        return;
    for (int i = 0; i < mFolders->count(); ++i) {
        if (mFolders->item(i)->text() == folder)
            return;
    }
    mFolders->addItem(folder);
    relinkMissingFiles(mProject, mMissing, folder);
    refreshLists();
}

void MissingFilesForm::refreshLists()
{
    mMissingList->clear();
    for (const MissingFile &m : std::as_const(mMissing))
        mMissingList->addItem(m.name);
    mCount->setText(QStringLiteral("(%1)").arg(mMissing.size()));
}

bool MissingFilesForm::acceptClose()
{
    // The close box does what OK does.
    mProject.projectBusy = false;
    return true;
}

} // namespace bramblet
