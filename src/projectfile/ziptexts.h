#pragma once

#include "platform/ziparchive.h"
#include "platform/zipwriter.h"

#include <QString>

namespace bramblet {

// Our words for what the zip layer reports, in the UI language.
QString zipErrorText(const ZipError &error);
// Why an archive could not be written, naming the file or member concerned.
QString archiveWriteFailureText(const ArchiveWriteFailure &failure);
// "The file "<archiveName>" cannot be opened: its member ... ."
QString zipMemberProblemText(const QString &archiveName, const ZipMemberProblem &problem);

} // namespace bramblet
