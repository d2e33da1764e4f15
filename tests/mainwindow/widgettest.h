#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <ostream>

// Widget tests need one application object for the whole test program.
inline QApplication *widgetApp()
{
    static int argc = 1;
    static char name[] = "test_mainwindow";
    static char *argv[] = { name, nullptr };
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return app;
    return new QApplication(argc, argv);
}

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

// Base of widget fixtures: the application exists before any member widget.
struct WithApp
{
    WithApp() { widgetApp(); }
};
