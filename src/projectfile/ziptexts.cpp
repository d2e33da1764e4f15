/*
 * Turns the error records of the zip reading and writing layer into messages in the UI language.
 * zipErrorText, archiveWriteFailureText and zipMemberProblemText each pick a uiText template by
 * the kind of error and fill in its detail, path or member name. Every archive or member name
 * placed in a message from the zip layer or a member problem first passes through shownName.
 * shownName replaces invisible control and format characters with escapes before the name reaches
 * the user.
 */
#include "projectfile/ziptexts.h"

#include "model/texts/uitext.h"

#include <QDir>

namespace bramblet {

namespace {

// libzip words its reasons in English only; the user reads ours. The German
// reasons name the file, because they follow a package, a project or a file.
QString libraryReasonText(const ZipError &error)
{
    // Only reached for Kind::Library. Each libzip reason maps to one fixed sentence, except
    // SameName, which names the member.
    switch (error.reason) {
    case ZipError::Reason::NotAnArchive:
        return uiText(UiText::ItIsNotAZipArchive);
    case ZipError::Reason::CannotOpen:
        return uiText(UiText::ItCannotBeOpened);
    case ZipError::Reason::ReadFailed:
        return uiText(UiText::ItCannotBeRead);
    case ZipError::Reason::Damaged:
        return uiText(UiText::ArchiveIsDamaged);
    case ZipError::Reason::Unsupported:
        return uiText(UiText::ArchiveUsesAMethodThatCannot);
    case ZipError::Reason::Password:
        return uiText(UiText::ArchiveIsProtectedByAPassword);
    case ZipError::Reason::OutOfMemory:
        return uiText(UiText::ThereIsNotEnoughMemory);
    case ZipError::Reason::SameName:
        // A clash with a link gets its own wording. Either way the clashing member name is escaped
        // through shownName.
        if (error.linked)
            return uiText(UiText::ItHoldsALinkNamedBeside).arg(shownName(error.member));
        return uiText(UiText::ItHoldsTwoFilesNamed).arg(shownName(error.member));
    case ZipError::Reason::Other:
        break;
    }
    // A rare refusal: the library's own words beat saying nothing.
    return uiText(UiText::ZipLibraryReports).arg(error.detail);
}

} // namespace

QString shownName(const QString &name)
{
    QString shown;
    // Reserves the common case of nothing to escape; an escape only makes the string grow past
    // this.
    shown.reserve(name.size());
    for (const QChar c : name) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format) {
            const uint u = c.unicode();
            // A UTF-16 unit never exceeds 0xFFFF, so two or four upper-case hex digits always
            // cover it.
            const int digits = u < 0x100 ? 2 : 4;
            shown += (digits == 2 ? QStringLiteral("\\x") : QStringLiteral("\\u"))
                + QString::number(u, 16).rightJustified(digits, u'0').toUpper();
        } else {
            shown += c;
        }
    }
    return shown;
}

// Kind::None yields an empty string, so callers can test the result with isEmpty.
QString zipErrorText(const ZipError &error)
{
    switch (error.kind) {
    case ZipError::Kind::None:
        return {};
    case ZipError::Kind::Library:
        return libraryReasonText(error);
    case ZipError::Kind::Write:
        // A write error already carries finished text in detail and is passed on unchanged.
        return error.detail;
    case ZipError::Kind::Assembly:
        return uiText(UiText::ArchiveCouldNotBeAssembledIn);
    case ZipError::Kind::NoSuchMember:
        return uiText(UiText::NoSuchArchiveMember);
    case ZipError::Kind::MemberTooLarge:
        return uiText(UiText::MemberIsTooLarge).arg(shownName(error.member));
    case ZipError::Kind::TotalTooLarge:
        return uiText(UiText::ItsPartsAreTooLargeTogether).arg(error.detail);
    case ZipError::Kind::MemberDamaged:
        return uiText(UiText::MemberIsDamaged).arg(shownName(error.member));
    case ZipError::Kind::TooManyMembers:
        // The first argument is the member count found, as text in detail; the second is
        // error.limit.
        return uiText(UiText::ItHoldsFiles).arg(error.detail).arg(error.limit);
    }
    // Reached only for a kind value outside the enumerators handled above; the raw detail is
    // better than an empty message.
    return error.detail;
}

QString archiveWriteFailureText(const ArchiveWriteFailure &failure)
{
    // The path is shown with the platform's separators, so backslashes appear on Windows.
    const QString file = QDir::toNativeSeparators(failure.path);
    QString text;
    switch (failure.kind) {
    case ArchiveWriteError::None:
        return {};
    case ArchiveWriteError::Refused:
        // A refusal is worded entirely by the system reason, with nothing of ours added.
        return failure.systemReason;
    case ArchiveWriteError::CannotCreate:
    case ArchiveWriteError::CannotWrite:
    case ArchiveWriteError::NotOpen:
        // These three need no sentence of ours: the quoted path followed by the system reason says
        // it all.
        text = QStringLiteral("\"%1\"").arg(file);
        break;
    case ArchiveWriteError::CannotReadSource:
        text = uiText(UiText::CannotBeReadQuoteQuote).arg(file);
        break;
    case ArchiveWriteError::SourceChanged:
        text = uiText(UiText::ChangedWhileItWasRead).arg(file);
        break;
    case ArchiveWriteError::SourceTooLarge:
        text = uiText(UiText::IsTooLargeForTheArchive).arg(failure.member);
        break;
    case ArchiveWriteError::RepeatedName:
        text = uiText(UiText::NameIsUsedTwice).arg(failure.member);
        break;
    case ArchiveWriteError::BadName:
        text = uiText(UiText::CannotBeUsedAsAName).arg(failure.member);
        break;
    case ArchiveWriteError::CompressionFailed:
        text = uiText(UiText::CouldNotBeCompressed).arg(failure.member);
        break;
    }
    // Any case that breaks out of the switch gets ": <reason>" appended when the system gave one.
    // For CannotCreate on "a.zip" with the reason "Access denied", this gives "\"a.zip\": Access
    // denied".
    if (!failure.systemReason.isEmpty())
        text += QStringLiteral(": ") + failure.systemReason;
    return text;
}

QString zipMemberProblemReason(const ZipMemberProblem &problem)
{
    switch (problem.kind) {
    case ZipMemberProblem::Kind::Link:
        return uiText(UiText::IsALink);
    case ZipMemberProblem::Kind::NotPlainName:
        return uiText(UiText::IsNotAPlainFileName);
    case ZipMemberProblem::Kind::TooLarge:
        return uiText(UiText::IsTooLargeBytes).arg(problem.size);
    }
    // Reached only for a kind value outside the enumerators, giving an empty reason.
    return {};
}

// Both names go through shownName; the reason is our own text and is not escaped.
QString zipMemberProblemText(const QString &archiveName, const ZipMemberProblem &problem)
{
    return uiText(UiText::FileCannotBeOpened)
        .arg(shownName(archiveName), shownName(problem.member), zipMemberProblemReason(problem));
}

} // namespace bramblet
