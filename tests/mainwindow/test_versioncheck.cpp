/*
 * Tests the update check in three parts. parseVersionAnswer turns a server's text body into a
 * VersionAnswer. updateNotice turns that answer into a message and a page for the user's language.
 * VersionCheck fetches the body over HTTP, emits answered for a usable answer and emits finished
 * when it is done. A small loopback server built on QTcpServer plays the web server, so the
 * request line, headers and failure paths can be checked without a network. Every failure tried
 * here must still end with finished and without answered.
 */
#include "mainwindow/versioncheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace bramblet;

TEST(VersionAnswer, OnlyFourDigitsAndTwoWebPagesAreAccepted)
{
    struct Case
    {
        const char *body;
        bool ok;
    };
    // Accepted bodies are a four-digit version and two http or https addresses, separated by ";".
    // A trailing CRLF is tolerated. Each other case is refused: shorter or longer versions, a
    // letter in the version, other schemes, a missing or extra field, an empty body and an HTML
    // page.
    const Case cases[] = {
        { "3300;http://example.org/de;https://example.org/en", true },
        { "3300;http://example.org/de;https://example.org/en\r\n", true },
        { "330;http://example.org/de;https://example.org/en", false },
        { "33000;http://example.org/de;https://example.org/en", false },
        { "3a00;http://example.org/de;https://example.org/en", false },
        { "3300;file:///etc/passwd;https://example.org/en", false },
        { "3300;http://example.org/de;javascript:alert(1)", false },
        { "3300;http://example.org/de", false },
        { "3300;http://a.org/;http://b.org/;more", false },
        { "", false },
        { "<html>Not found</html>", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseVersionAnswer(QByteArray(c.body)).has_value(), c.ok) << c.body;
    const auto a = parseVersionAnswer("3300;http://example.org/de;https://example.org/en");
    EXPECT_EQ(a->version, 3300);
    // The third field, the https address, lands in englishPage.
    EXPECT_EQ(a->englishPage, QUrl(QStringLiteral("https://example.org/en")));
}

TEST(VersionAnswer, NoticeOnlyForANewerVersionInTheUserLanguage)
{
    const auto a = *parseVersionAnswer("3300;http://example.org/de;https://example.org/en");
    const auto en = updateNotice(a, QStringLiteral("EN"));
    ASSERT_TRUE(en);
    EXPECT_EQ(en->text,
              QStringLiteral("A new version of Bramblet is available. \n\r\n\rVersion : "
                             "3.3.0.0. \n\r\n\rOpen download website ?\n\n"
                             "https://example.org/en"));
    EXPECT_EQ(en->page, a.englishPage);
    const auto de = updateNotice(a, QStringLiteral("DE"));
    ASSERT_TRUE(de);
    EXPECT_TRUE(
        de->text.startsWith(QStringLiteral("Eine neue Version von Bramblet ist verfügbar. ")));
    EXPECT_TRUE(de->text.contains(QStringLiteral("Download Seite öffnen ?")));
    EXPECT_EQ(de->page, a.germanPage);
    // Only EN and DE get a notice; any other language gets none.
    EXPECT_FALSE(updateNotice(a, QStringLiteral("FR")));
    // 3210 yields no notice while 3300 does, so 3210 is not taken as newer.
    EXPECT_FALSE(updateNotice(*parseVersionAnswer("3210;http://a.org/;http://b.org/"),
                              QStringLiteral("EN")));
}

namespace {
// A one-shot HTTP server on the loopback address.
class TinyServer
{
public:
    explicit TinyServer(QByteArray response)
        : m_response(std::move(response))
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // Each readyRead counts as one request and appends its bytes. With an empty
                // response the socket is left open, so the client can only end through its
                // time-out.
                ++requests;
                request += s->readAll();
                if (m_response.isEmpty())
                    return; // never answers
                s->write(m_response);
                s->disconnectFromHost();
            });
        });
    }
    QUrl url() const
    {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1/brambletversion.txt").arg(m_server.serverPort()));
    }
    int requests = 0;
    QByteArray request;

private:
    QTcpServer m_server;
    QByteArray m_response;
};

QByteArray httpOk(const QByteArray &body)
{
    // Content-Length is the body's size, for example 49 for the answer with a German and an
    // English page.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

struct CheckRun
{
    bool finished = false;
    std::optional<VersionAnswer> answer;
    qint64 ms = 0;
};

// Pumps the event loop in 50 ms slices until finished arrives or 10 s pass. That hard cap sits
// above every time-out the tests use, so a check that never finishes fails instead of hanging. The
// elapsed milliseconds let the time-out case prove that the check ended early.
CheckRun runCheck(const QUrl &url, int timeoutMs = 3000)
{
    CheckRun r;
    VersionCheck check;
    QObject::connect(&check, &VersionCheck::answered,
                     [&](const VersionAnswer &a) { r.answer = a; });
    QObject::connect(&check, &VersionCheck::finished, [&] { r.finished = true; });
    QElapsedTimer t;
    t.start();
    check.start(url, timeoutMs);
    while (!r.finished && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    r.ms = t.elapsed();
    return r;
}
} // namespace

TEST(VersionCheck, AsksTheServerAndReportsItsAnswer)
{
    TinyServer server(httpOk("3300;http://example.org/de;https://example.org/en"));
    const CheckRun r = runCheck(server.url());
    EXPECT_TRUE(r.finished);
    ASSERT_TRUE(r.answer);
    EXPECT_EQ(r.answer->version, 3300);
    // The request must ask for the URL's path and carry the exact User-Agent line expected here.
    EXPECT_TRUE(server.request.startsWith("GET /brambletversion.txt "));
    EXPECT_TRUE(
        server.request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"))
        << server.request.toStdString();
}

TEST(VersionCheck, FailuresEndSilently)
{
    {
        // A 404 is refused even though its body starts like a version.
        TinyServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\nConnection: "
                          "close\r\n\r\n3300;");
        const CheckRun r = runCheck(server.url());
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.answer);
    }
    {
        TinyServer server(httpOk("<html>moved</html>"));
        const CheckRun r = runCheck(server.url());
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.answer);
    }
    {
        // A server that never answers: the time-out ends the check.
        TinyServer server { QByteArray() };
        // A 300 ms time-out. The 5 s bound leaves room for a slow machine but catches a check that
        // only stops at runCheck's 10 s cap.
        const CheckRun r = runCheck(server.url(), 300);
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.answer);
        EXPECT_LT(r.ms, 5000);
    }
    {
        // Nobody listens on port 1.
        const CheckRun r = runCheck(QUrl(QStringLiteral("http://127.0.0.1:1/brambletversion.txt")));
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.answer);
    }
}
