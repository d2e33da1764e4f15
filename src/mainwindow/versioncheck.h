#pragma once

#include "startup/settingskeys.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace bramblet {

// The editor's own version, four digits.
inline constexpr int kEditorVersion = 3210;
inline constexpr char kEditorVersionText[] = "3.2.1";

// Where the check asks when the settings name no other server.
inline constexpr char kDefaultVersionServer[] = "https://bramblet.example.org/brambletversion.txt";
// The version server knows the editor's requests by this agent string.
inline constexpr char kVersionCheckUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";
// The settings key that names another server.
inline constexpr const char *kVersionServerKey = SettingsKey::versionServer;

// What the server answers: four digits, ";", the German download page, ";",
// the English download page. Only http and https pages are accepted, since
// the page is later handed to the desktop to open.
struct VersionAnswer
{
    int version = 0;
    QString digits;
    QUrl germanPage, englishPage;
};
std::optional<VersionAnswer> parseVersionAnswer(const QByteArray &body);

// The question offered when the answer names a newer version: nothing for
// the same or an older version, or for a language without a text.
struct UpdateNotice
{
    QString text;
    QUrl page;
};
std::optional<UpdateNotice> updateNotice(const VersionAnswer &answer, const QString &language,
                                         int editorVersion = kEditorVersion);

// Asks the server once, in the background; the answer arrives on the
// thread that started the check. Every failure (no network, an error
// status, a time-out, a malformed answer) ends the check without a word.
class VersionCheck : public QObject
{
    Q_OBJECT
public:
    explicit VersionCheck(QObject *parent = nullptr);
    ~VersionCheck() override;

    void start(const QUrl &server, int timeoutMs = 5000);
    bool isRunning() const { return !m_reply.isNull(); }

signals:
    void answered(const bramblet::VersionAnswer &answer);
    // Sent once when the check is over, whatever came of it.
    void finished();

private:
    void onFinished();

    QNetworkAccessManager *m_net;
    QPointer<QNetworkReply> m_reply;
};

// The server URL from the settings, or the default one.
QUrl versionServer(const QString &workDir);

} // namespace bramblet
