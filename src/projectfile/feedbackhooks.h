#pragma once

#include "model/edit/missingfiles.h"

#include <QList>
#include <QString>
#include <functional>

namespace bramblet {

// What a long command (save, open, the exchange packages, the merge, the
// game build) tells the windows while it works. Every command holds one; the
// main window fills it in (`mainwindow/feedbackwiring.cpp`), the headless
// tool and the tests leave what they do not watch empty, and the commands
// call only what is set.
struct FeedbackHooks
{
    // The status bar's message panel, the third and widest one (the first
    // two hold the media and element counts): "Project saved.", "Project
    // opened.", the missing files searched, the steps of a merge, the file an
    // export copies, the build's steps. Every command writes this panel and
    // no other; it is drawn at once, since the commands keep the event loop
    // waiting.
    std::function<void(const QString &)> status;
    // The command works without the event loop: on (true) and off again.
    // The hourglass cursor shows; the exchange commands also lock the menus,
    // the tool bar and the panels while they run.
    std::function<void(bool)> busy;
    // The info box over the window with a text; an empty text hides it.
    std::function<void(const QString &)> infoBox;
    // Elements, media entries, bools or tree nodes were added: the trees
    // (and, after a merge, the status bar's counts) show them.
    std::function<void()> changed;
    // A project was read (its aspect applied, not modified): the language
    // tool's boxes, the status bar counts, the trees and the setup windows
    // show it.
    std::function<void()> opened;
    // Files are still missing after the search of the project folder: show
    // the missing files window, which clears projectBusy when it closes.
    // Without this hook the entries stay missing and projectBusy is cleared.
    std::function<void(const QList<MissingFile> &)> missingFiles;
    // An edit the windows still hold open, a name being typed into a tree
    // in place, is taken now, as a click elsewhere would take it. The
    // commands that ask whether to save the project, or replace it, call
    // this first: the question must see the final modified flag, and the
    // typed name must neither wait for the file dialog's focus nor vanish
    // with the tree it was typed into.
    std::function<void()> takeOpenEdits;
};

} // namespace bramblet
