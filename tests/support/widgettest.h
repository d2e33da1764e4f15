#pragma once

// Helpers of the widget tests; app_env.cpp makes the application object.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// Types `text` into `w` key by key, as a person would.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

inline void pressKey(QWidget *w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// The child control `name` of a window; a missing one fails the test.
template<typename T>
T *control(QWidget &window, const char *name)
{
    T *w = window.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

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
