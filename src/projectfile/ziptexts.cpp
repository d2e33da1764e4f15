#include "projectfile/ziptexts.h"

#include "model/texts/uitext.h"

#include <QDir>

namespace bramblet {

namespace {

// libzip words its reasons in English only; the user reads ours. The German
// reasons name the file, because they follow a package, a project or a file.
QString libraryReasonText(const ZipError &error)
{
    switch (error.reason) {
    case ZipError::Reason::NotAnArchive:
        return ownText(QStringLiteral("it is not a ZIP archive."),
                       QStringLiteral("die Datei ist kein ZIP-Archiv."));
    case ZipError::Reason::CannotOpen:
        return ownText(QStringLiteral("it cannot be opened."),
                       QStringLiteral("die Datei lässt sich nicht öffnen."));
    case ZipError::Reason::ReadFailed:
        return ownText(QStringLiteral("it cannot be read."),
                       QStringLiteral("die Datei lässt sich nicht lesen."));
    case ZipError::Reason::Damaged:
        return ownText(QStringLiteral("the archive is damaged."),
                       QStringLiteral("das Archiv ist beschädigt."));
    case ZipError::Reason::Unsupported:
        return ownText(QStringLiteral("the archive uses a method that cannot be read."),
                       QStringLiteral("das Archiv benutzt ein Verfahren, das nicht gelesen "
                                      "werden kann."));
    case ZipError::Reason::Password:
        return ownText(QStringLiteral("the archive is protected by a password."),
                       QStringLiteral("das Archiv ist durch ein Passwort geschützt."));
    case ZipError::Reason::OutOfMemory:
        return ownText(QStringLiteral("there is not enough memory."),
                       QStringLiteral("es ist nicht genug Speicher frei."));
    case ZipError::Reason::SameName:
        if (error.linked)
            return ownText(QStringLiteral("it holds a link named \"%1\" beside a file of that "
                                          "name."),
                           QStringLiteral("die Datei enthält eine Verknüpfung \"%1\" neben "
                                          "einer Datei dieses Namens."))
                .arg(error.member);
        return ownText(QStringLiteral("it holds two files named \"%1\"."),
                       QStringLiteral("die Datei enthält zwei Dateien namens \"%1\"."))
            .arg(error.member);
    case ZipError::Reason::Other:
        break;
    }
    // A rare refusal: the library's own words beat saying nothing.
    return ownText(QStringLiteral("the ZIP library reports: %1"),
                   QStringLiteral("die ZIP-Bibliothek meldet: %1"))
        .arg(error.detail);
}

} // namespace

QString zipErrorText(const ZipError &error)
{
    switch (error.kind) {
    case ZipError::Kind::None:
        return {};
    case ZipError::Kind::Library:
        return libraryReasonText(error);
    case ZipError::Kind::Write:
        return error.detail;
    case ZipError::Kind::Assembly:
        return ownText(QStringLiteral("The archive could not be assembled in memory."),
                       QStringLiteral("Das Archiv konnte nicht im Speicher erstellt werden."));
    case ZipError::Kind::NoSuchMember:
        return ownText(QStringLiteral("No such archive member."),
                       QStringLiteral("Das Archiv enthält diese Datei nicht."));
    case ZipError::Kind::MemberTooLarge:
        return ownText(QStringLiteral("The member \"%1\" is too large."),
                       QStringLiteral("Die enthaltene Datei \"%1\" ist zu groß."))
            .arg(error.member);
    case ZipError::Kind::TotalTooLarge:
        return ownText(QStringLiteral("Its parts are too large together (%1 bytes)."),
                       QStringLiteral("Seine Teile sind zusammen zu groß (%1 Bytes)."))
            .arg(error.detail);
    case ZipError::Kind::MemberDamaged:
        return ownText(QStringLiteral("The member \"%1\" is damaged."),
                       QStringLiteral("Die enthaltene Datei \"%1\" ist beschädigt."))
            .arg(error.member);
    }
    return error.detail;
}

QString archiveWriteFailureText(const ArchiveWriteFailure &failure)
{
    const QString file = QDir::toNativeSeparators(failure.path);
    QString text;
    switch (failure.kind) {
    case ArchiveWriteError::None:
        return {};
    case ArchiveWriteError::CannotCreate:
    case ArchiveWriteError::CannotWrite:
    case ArchiveWriteError::NotOpen:
        text = QStringLiteral("\"%1\"").arg(file);
        break;
    case ArchiveWriteError::CannotReadSource:
        text = ownText(QStringLiteral("\"%1\" cannot be read"),
                       QStringLiteral("\"%1\" kann nicht gelesen werden"))
                   .arg(file);
        break;
    case ArchiveWriteError::SourceChanged:
        text = ownText(QStringLiteral("\"%1\" changed while it was read"),
                       QStringLiteral("\"%1\" hat sich beim Lesen geändert"))
                   .arg(file);
        break;
    case ArchiveWriteError::SourceTooLarge:
        text = ownText(QStringLiteral("\"%1\" is too large for the archive"),
                       QStringLiteral("\"%1\" ist zu groß für das Archiv"))
                   .arg(failure.member);
        break;
    case ArchiveWriteError::RepeatedName:
        text = ownText(QStringLiteral("the name \"%1\" is used twice"),
                       QStringLiteral("der Name \"%1\" kommt zweimal vor"))
                   .arg(failure.member);
        break;
    case ArchiveWriteError::BadName:
        text = ownText(QStringLiteral("\"%1\" cannot be used as a name in the archive"),
                       QStringLiteral("\"%1\" kann im Archiv nicht als Name dienen"))
                   .arg(failure.member);
        break;
    case ArchiveWriteError::CompressionFailed:
        text = ownText(QStringLiteral("\"%1\" could not be compressed"),
                       QStringLiteral("\"%1\" konnte nicht komprimiert werden"))
                   .arg(failure.member);
        break;
    }
    if (!failure.systemReason.isEmpty())
        text += QStringLiteral(": ") + failure.systemReason;
    return text;
}

QString zipMemberProblemText(const QString &archiveName, const ZipMemberProblem &problem)
{
    QString why;
    switch (problem.kind) {
    case ZipMemberProblem::Kind::Link:
        why = ownText(QStringLiteral("is a link"), QStringLiteral("ist eine Verknüpfung"));
        break;
    case ZipMemberProblem::Kind::NotPlainName:
        why = ownText(QStringLiteral("is not a plain file name"),
                      QStringLiteral("ist kein einfacher Dateiname"));
        break;
    case ZipMemberProblem::Kind::TooLarge:
        why = ownText(QStringLiteral("is too large (%1 bytes)"),
                      QStringLiteral("ist zu groß (%1 Bytes)"))
                  .arg(problem.size);
        break;
    }
    return ownText(QStringLiteral("The file \"%1\" cannot be opened: its member \"%2\" %3."),
                   QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: die "
                                  "enthaltene Datei \"%2\" %3."))
        .arg(archiveName, problem.member, why);
}

} // namespace bramblet
