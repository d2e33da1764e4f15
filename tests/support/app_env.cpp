// Widget tests need one application object for the whole test program.
#include <QApplication>

#include <gtest/gtest.h>

namespace {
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
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QApplication *m_app = nullptr;
};
const auto *const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);
} // namespace
