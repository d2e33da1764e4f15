/*
 * Checks a version server for a newer editor. start sends one GET and aborts it once more than
 * kMaxAnswer bytes arrive; onFinished parses a good reply with parseVersionAnswer and emits
 * answered, then always emits finished. updateNotice turns an answer into a localized question
 * with its download page, and versionServer reads the server from the settings file.
 */
#include "mainwindow/versioncheck.h"
#include "base/settingsfile.h"

#include "base/files.h"
#include "startup/startup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace bramblet {

namespace {
// Nobody needs more than a line; a larger answer is not ours.
constexpr qint64 kMaxAnswer = 4096;

std::optional<QUrl> webPage(const QString &text)
{
    // Strict parsing rejects malformed text; a URL without a host is rejected too.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}
} // namespace

std::optional<VersionAnswer> parseVersionAnswer(const QByteArray &body)
{
    if (body.size() > kMaxAnswer)
        return std::nullopt;
    const QString text = QString::fromUtf8(body).trimmed();
    const QStringList fields = text.split(u';');
    // Exactly three fields: a trailing ";" makes a fourth and rejects the answer.
    if (fields.size() != 3)
        return std::nullopt;
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // The regex ties the number to exactly four digits, so "3300" is accepted and "330" or "33000"
    // are not.
    if (!fourDigits.match(fields[0]).hasMatch())
        return std::nullopt;
    const auto de = webPage(fields[1]);
    const auto en = webPage(fields[2]);
    // Both pages must pass, or the whole answer is refused.
    if (!de || !en)
        return std::nullopt;
    VersionAnswer a;
    a.digits = fields[0];
    a.version = fields[0].toInt();
    a.germanPage = *de;
    a.englishPage = *en;
    return a;
}

std::optional<UpdateNotice> updateNotice(const VersionAnswer &answer, const QString &language,
                                         int editorVersion)
{
    if (answer.version <= editorVersion)
        return std::nullopt;
    QString dotted;
    for (int i = 0; i < answer.digits.size(); ++i) {
        if (i > 0)
            dotted += u'.';
        dotted += answer.digits.at(i);
    }
    const QString gap = QStringLiteral("\n\r\n\r");
    UpdateNotice n;
    // Only the "DE" and "EN" language codes have a text.
    if (language == QLatin1String("DE")) {
        n.text = QStringLiteral("Eine neue Version von Bramblet ist verfügbar. ") + gap
            + QStringLiteral("Version : ") + dotted + QStringLiteral(". ") + gap
            + QStringLiteral("Download Seite öffnen ?");
        n.page = answer.germanPage;
    } else if (language == QLatin1String("EN")) {
        n.text = QStringLiteral("A new version of Bramblet is available. ") + gap
            + QStringLiteral("Version : ") + dotted + QStringLiteral(". ") + gap
            + QStringLiteral("Open download website ?");
        n.page = answer.englishPage;
    } else {
        return std::nullopt;
    }
    // The user sees where "Yes" leads before anything is opened.
    n.text += QStringLiteral("\n\n") + n.page.toDisplayString();
    return n;
}

VersionCheck::VersionCheck(QObject *parent)
    : QObject(parent)
    , m_net(new QNetworkAccessManager(this))
{
}

VersionCheck::~VersionCheck()
{
    // Stops a request still in flight when the check is destroyed.
    if (m_reply)
        m_reply->abort();
}

void VersionCheck::start(const QUrl &server, int timeoutMs)
{
    // Only one request runs at a time; a second start while running is ignored.
    if (m_reply)
        return;
    QNetworkRequest req(server);
    req.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    req.setHeader(QNetworkRequest::UserAgentHeader, QLatin1String(kVersionCheckUserAgent));
    // The transfer time-out ends a stalled request as a network error, which onFinished then
    // ignores.
    req.setTransferTimeout(timeoutMs);
    m_reply = m_net->get(req);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // An aborted reply finishes with an error, so onFinished emits only finished for it.
        if (received > kMaxAnswer && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &VersionCheck::onFinished);
}

void VersionCheck::onFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared first, so isRunning reports false and start can run again once this reply is
    // handled.
    m_reply = nullptr;
    if (!reply)
        return;
    // Deleted later, since this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply without an HTTP status reads as 0, as for a non-HTTP URL, and is treated like
        // 200.
        if (status == 0 || status == 200) {
            // Reading one byte past the limit lets an oversized body fail the size check in
            // parseVersionAnswer instead of being cut to fit.
            if (const auto answer = parseVersionAnswer(reply->read(kMaxAnswer + 1)))
                emit answered(*answer);
        }
    }
    emit finished();
}

QUrl versionServer(const QString &workDir)
{
    const QString v =
        readIniValue(QLatin1String(kSettingsFile), workDir, QLatin1String(kVersionServerKey));
    // A value of "-1" or a blank entry both mean the default server.
    if (v != QLatin1String("-1") && !v.trimmed().isEmpty())
        return QUrl(v.trimmed());
    return QUrl(QLatin1String(kDefaultVersionServer));
}

} // namespace bramblet
