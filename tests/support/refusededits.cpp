// Every test program links this: an edit the document refused because it ran
// inside another edit's change fails the test during which it happened, in
// whatever test program and build type. The document only reports it (the
// editor must keep running), so without this a nested edit would pass as a
// line in the log.
#include "model/document/editrefusals.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

void failOnRefusedEdit(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtCriticalMsg && context.category
        && qstrcmp(context.category, bramblet::kRefusedEditsCategory) == 0)
        ADD_FAILURE() << text.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Installed before any test runs; a test that provokes a refusal on purpose
// installs a handler of its own for that time.
const QtMessageHandler g_installed = [] {
    g_previousHandler = qInstallMessageHandler(failOnRefusedEdit);
    return g_previousHandler;
}();

} // namespace
