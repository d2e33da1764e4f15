#pragma once

#include <QGuiApplication>

// Text drawing needs a GUI application; the tests run offscreen.
inline void ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_editors_core";
    static char *argv[] = { name, nullptr };
    static QGuiApplication app(argc, argv);
}
