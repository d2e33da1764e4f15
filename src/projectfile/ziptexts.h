#pragma once

#include "platform/ziparchive.h"

#include <QString>

namespace bramblet {

// Our words for what the zip layer reports, in the UI language.
QString zipErrorText(const ZipError &error);
// "The file "<archiveName>" cannot be opened: its member ... ."
QString zipMemberProblemText(const QString &archiveName, const ZipMemberProblem &problem);

} // namespace bramblet
