// Every test program that has the document links this: a message, question
// or dialog shown while an edit's change runs fails the test. In the editor
// a message box runs an event loop, and an edit a timer makes in it (the
// script window storing the author's text back) would be refused and its
// text lost, so a command says what it has to say after its edit and asks
// before it.
#include "model/document/projectdocument.h"
#include "model/texts/messages.h"

#include <gtest/gtest.h>

namespace {

void failInsideChange(const QString &text)
{
    if (bramblet::ProjectDocument::anyChanging())
        ADD_FAILURE() << "Shown while an edit's change runs: " << text.toStdString();
}

const bool g_installed = [] {
    bramblet::RecordingMessages::checkBeforeShowing = failInsideChange;
    return true;
}();

} // namespace
