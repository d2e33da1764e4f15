#pragma once

#include "platform/ziparchive.h"
#include "platform/zipwriter.h"

#include <QString>

namespace bramblet {

// Our words for what the zip layer reports, in the UI language.
QString zipErrorText(const ZipError &error);
// Why an archive could not be written, naming the file or member concerned.
QString archiveWriteFailureText(const ArchiveWriteFailure &failure);
// A name from an archive or a file from outside as messages show it: a
// control or format character (a line break, an escape, a right-to-left
// mark) is written as "\x01" or "\u202E", so it can neither break nor
// disguise the message. Every message that names a member goes through it.
QString shownName(const QString &name);
// What is wrong with the member: "is a link", "is not a plain file name", ...
QString zipMemberProblemReason(const ZipMemberProblem &problem);
// "The file "<archiveName>" cannot be opened: its member ... ."
QString zipMemberProblemText(const QString &archiveName, const ZipMemberProblem &problem);

} // namespace bramblet
