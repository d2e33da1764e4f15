// Widget tests need one application object for the whole test program.
#include <QApplication>
#include <QMessageLogContext>
#include <QString>

#include <gtest/gtest.h>

namespace {
// The offscreen platform says for every window that it cannot raise it or
// pass on its size hints; hundreds of those lines bury a failure's own
// report in the log of a test program.
QtMessageHandler g_previousHandler = nullptr;
void dropOffscreenNotices(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support ")))
        return;
    g_previousHandler(type, context, text);
}

class AppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_mainwindow";
        static char *argv[] = { name, nullptr };
        g_previousHandler = qInstallMessageHandler(dropOffscreenNotices);
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QApplication *m_app = nullptr;
};
const auto *const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);
} // namespace
