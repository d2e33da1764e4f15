// Starts the real editor program offscreen with a fresh home folder.
#include "base/files.h"
#include "base/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Fixture that builds one temporary root holding a bin folder, with a copy of the editor and an
// executable select-api script, plus fresh home and runtime folders; each test launches that copy
// through start() with an environment pointing into the root.
class StartBinary : public ::testing::Test
{
protected:
    // The folders must exist before the copy and the script are written into bin; workDir is only
    // computed, not created, so the first-start test can check that the editor makes it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        bin = root.filePath(QStringLiteral("bin"));
        home = root.filePath(QStringLiteral("home"));
        runtime = root.filePath(QStringLiteral("runtime"));
        for (const QString &d : { bin, home, runtime })
            ASSERT_TRUE(QDir().mkpath(d));
        // Limits the runtime folder to its owner, the mode XDG_RUNTIME_DIR is expected to have.
        QFile(runtime).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A copy of the editor beside a stand-in chooser that only leaves a mark.
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMBLET_BIN_DIR "/bramblet"),
                                QDir(bin).filePath(QStringLiteral("bramblet"))));
        QFile chooser(QDir(bin).filePath(QStringLiteral("select-api")));
        ASSERT_TRUE(chooser.open(QIODevice::WriteOnly));
        // The script only touches marker(), so a test learns whether the editor ran the chooser by
        // checking that file.
        chooser.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker()).toUtf8());
        chooser.close();
        // Without the owner-execute bit the editor could not run the script.
        chooser.setPermissions(chooser.permissions() | QFile::ExeOwner);
        workDir = home + QStringLiteral("/Documents/Bramblet");
    }

    QString marker() const { return root.filePath(QStringLiteral("chooser-started")); }

    void start(QProcess &p)
    {
        // Keeps the inherited environment but moves home, config, data and runtime into the root,
        // and drops XDG_DOCUMENTS_DIR so an inherited value cannot move the documents folder away
        // from home/Documents.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        // The offscreen platform and dummy audio driver let the editor run with no display or
        // sound device.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        p.setProcessEnvironment(env);
        p.setProgram(QDir(bin).filePath(QStringLiteral("bramblet")));
        p.start();
        // A fatal assertion inside this helper only returns from start(), so the calling test
        // carries on after a failed launch.
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    QString ini(const char *key) const
    {
        return bramblet::readIniValue(QStringLiteral("config.ini"), workDir, QLatin1String(key));
    }
    QByteArray iniBytes() const
    {
        QFile f(workDir + QStringLiteral("/config.ini"));
        // Yields an empty array when the file cannot be opened, so byte comparisons also cover a
        // missing file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QString bin, home, runtime, workDir;
};

} // namespace

TEST_F(StartBinary, FirstStartMakesTheWorkFolderAndRunsTheChooser)
{
    QProcess p;
    start(p);
    // On first start the editor is expected to exit by itself, with code 0.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    for (const char *sub : { "temp", "Imported Chars", "Imported Rooms", "Imported Projects" })
        EXPECT_TRUE(QDir(workDir).exists(QLatin1String(sub))) << sub;
    EXPECT_EQ(ini("Restart Bramblet"), QStringLiteral("yes"));
    // Polls up to 300 times 10 ms, about 3 seconds, since the script may still be running after
    // the editor has exited.
    for (int i = 0; i < 300 && !QFile::exists(marker()); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker()));
    // The editor stopped before reading its language.
    EXPECT_EQ(ini("Lang"), QStringLiteral("-1"));
}

TEST_F(StartBinary, SecondStartEndsWhileTheFirstHoldsTheLock)
{
    ASSERT_TRUE(QDir().mkpath(workDir));
    // With API_selected already set, the editor is expected to skip the chooser and keep running.
    ASSERT_TRUE(bramblet::writeIniValue(QStringLiteral("config.ini"), workDir,
                                        QStringLiteral("API_selected"), QStringLiteral("OpenGL")));
    // Nobody listens there: the version check fails at once and says nothing.
    ASSERT_TRUE(bramblet::writeIniValue(QStringLiteral("config.ini"), workDir,
                                        QStringLiteral("Versionserver"),
                                        QStringLiteral("http://127.0.0.1:1/brambletversion.txt")));
    QProcess first;
    start(first);
    // The first editor has started when it wrote its language.
    for (int i = 0; i < 1000 && ini("Lang") != QLatin1String("EN"); ++i)
        QThread::msleep(10);
    ASSERT_EQ(ini("Lang"), QStringLiteral("EN"));
    EXPECT_EQ(ini("Restart Bramblet"), QStringLiteral("no"));
    // This file in the runtime folder must exist while the first editor runs.
    EXPECT_TRUE(QFile::exists(runtime + QStringLiteral("/tmssgvonsnzldbbmt")));
    QThread::msleep(300);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The snapshot is taken after the first editor has settled, so any later change comes from the
    // second.
    const QByteArray before = iniBytes();

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(iniBytes(), before); // the second touched no setting
    EXPECT_EQ(first.state(), QProcess::Running);
    // Neither run may have started the chooser.
    EXPECT_FALSE(QFile::exists(marker()));

    // Asks the first editor to stop, then kills it if it is still running after 10 seconds, so no
    // process outlives the test.
    first.terminate();
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished(10000);
    }
}
