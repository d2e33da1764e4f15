#pragma once

// The main window fixture of the main window's own tests; the editors' tests
// never include the main window.

#include "support/widgettest.h"

#include "mainwindow/mainwindow.h"
#include "model/document/handover.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A main window over a throw-away work folder, as the program starts it.
struct MainWindowFixtureBase
{
    QTemporaryDir dir;
    bramblet::EditorFolders folders;

    // English texts, no hand-over waiting, the work folders made in `dir`.
    void prepareFolders()
    {
        bramblet::setUiLanguage(QStringLiteral("EN"));
        bramblet::handovers() = bramblet::Handovers();
        ASSERT_TRUE(dir.isValid());
        folders.programDir = dir.path();
        folders.documentsDir = dir.filePath(QStringLiteral("Documents"));
        ASSERT_TRUE(bramblet::createWorkFolders(folders));
        folders.dataDir = dir.filePath(QStringLiteral("datfiles"));
        // The editor's own fonts and pictures, as beside the program.
        QDir().mkpath(folders.dataDir);
        const QDir shipped(QStringLiteral(BRAMBLET_SOURCE_DIR "/src/resources/datfiles"));
        for (const QString &f : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(f), QDir(folders.dataDir).filePath(f));
    }
    bramblet::MainWindow::Setup setupFor(bramblet::ProjectDocument &document,
                                         bramblet::Messages &messages) const
    {
        bramblet::MainWindow::Setup s;
        s.folders = folders;
        s.document = &document;
        s.messages = &messages;
        return s;
    }
};
