#pragma once

#include <QLoggingCategory>

namespace bramblet {

// The logging category under which the document reports an edit it refused
// because it ran inside another edit's change. Nothing but a fault in the
// code makes one, so the test programs fail the test during which such a
// report comes.
inline constexpr char kRefusedEditsCategory[] = "bramblet.document.edits";

Q_DECLARE_LOGGING_CATEGORY(refusedEdits)

} // namespace bramblet
