// Chooses how the editor draws, writes the choice into the settings and
// starts the editor again.
#include "startup/startup.h"
#include "base/settingsfile.h"
#include "base/files.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QVBoxLayout>

#include <clocale>

using namespace bramblet;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Runs after the QApplication constructor, which can apply the system locale, so that C
    // library number conversions keep using '.' as the decimal separator.
    std::setlocale(LC_NUMERIC, "C");

    EditorFolders folders;
    folders.programDir = QApplication::applicationDirPath();
    folders.documentsDir = specialFolderPath();
    // An empty documents path or a failed folder creation ends with exit code 1 before any dialog
    // appears, so the settings write below only runs once the work folders exist.
    if (folders.documentsDir.isEmpty() || !createWorkFolders(folders)) {
        QMessageBox::critical(nullptr, QStringLiteral("Select API"),
                              QStringLiteral("The work folder could not be created."));
        return 1;
    }

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Select API"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Choose how Bramblet draws its previews:")));
    auto *list = new QListWidget;
    for (const char *name : { "DX11", "OpenGL", "DX9", "DX9low" })
        list->addItem(QLatin1String(name));
    // Row 1 is "OpenGL", so pressing OK without touching the list saves OpenGL.
    list->setCurrentRow(1);
    layout->addWidget(list);
    auto *note = new QLabel(QStringLiteral(
        "On this system every choice draws with the same software renderer, which needs no "
        "graphics card; \"DX9low\" keeps its smaller render targets (1024 pixels) and what "
        "depends on them."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click on an entry accepts the dialog just like OK.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);

    // Cancel, closing the window or having no current item exits with 0, leaving the settings
    // untouched and the editor not started.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return 0;
    // The entry's visible text, for example "DX9low", is stored verbatim under API_selected; a
    // failed write exits with 1 and skips the restart.
    if (!writeIniValue(QLatin1String(kSettingsFile), folders.workDir,
                       QStringLiteral("API_selected"), list->currentItem()->text())) {
        QMessageBox::critical(nullptr, QStringLiteral("Select API"),
                              QStringLiteral("The settings file could not be written."));
        return 1;
    }
    const QString editor = QDir(folders.programDir).absoluteFilePath(QStringLiteral("bramblet"));
    // The editor must sit beside this tool; it starts detached with no arguments, and its launch
    // result is ignored, so the exit code stays 0.
    QProcess::startDetached(editor, {}, folders.programDir);
    return 0;
}
