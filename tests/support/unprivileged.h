#pragma once

// Runs part of a test as an ordinary user. File permissions do not bind
// root, and the continuous build runs the tests as root: without this, every
// case about a read-only or unreadable folder would only ever run on a
// developer's machine.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace bramblet::tests {

namespace unprivileged_detail {

inline bool writeAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

inline std::string readAll(int fd)
{
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return text;
        text.append(buf, size_t(n));
    }
}

// One failure per record: file NUL line NUL message NUL.
inline std::string encode(const ::testing::TestPartResultArray &results)
{
    std::string out;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult &r = results.GetTestPartResult(i);
        if (!r.failed())
            continue;
        out += r.file_name() ? r.file_name() : "";
        out += '\0';
        out += std::to_string(r.line_number());
        out += '\0';
        out += r.message();
        out += '\0';
    }
    return out;
}

inline void reportFailures(const std::string &records)
{
    size_t pos = 0;
    auto field = [&](std::string &into) {
        const size_t end = records.find('\0', pos);
        if (end == std::string::npos)
            return false;
        into = records.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    std::string file, line, message;
    while (field(file) && field(line) && field(message)) {
        ADD_FAILURE_AT(file.empty() ? "unknown" : file.c_str(), std::atoi(line.c_str()))
            << "(as an ordinary user) " << message;
    }
}

} // namespace unprivileged_detail

// The account the tests drop to when they run as root.
inline constexpr const char kUnprivilegedUser[] = "nobody";

// Runs `body` as a user that permissions bind. Run by an ordinary user it
// is simply called. Run by root it is called in a child process that gives
// `handOver` (files and folders, recursively) to the unprivileged user and
// then drops to it; the child's failed expectations are reported in the
// calling test, as is a child that crashes. The child shares nothing with
// the caller after the fork: what `body` changes in memory stays there.
inline void asUnprivilegedUser(const std::function<void()> &body, const QStringList &handOver = {})
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    const passwd *user = ::getpwnam(kUnprivilegedUser);
    const uid_t uid = user ? user->pw_uid : 65534;
    const gid_t gid = user ? user->pw_gid : 65534;
    for (const QString &path : handOver) {
        const QByteArray top = QFile::encodeName(path);
        ASSERT_EQ(::lchown(top.constData(), uid, gid), 0) << top.constData();
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray name = QFile::encodeName(it.next());
            ASSERT_EQ(::lchown(name.constData(), uid, gid), 0) << name.constData();
        }
    }

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0
                || ::geteuid() == 0) {
                ADD_FAILURE() << "cannot drop to the user " << kUnprivilegedUser;
            } else {
                body();
            }
        }
        const bool sent =
            unprivileged_detail::writeAll(channel[1], unprivileged_detail::encode(results));
        std::fflush(nullptr);
        // No destructors and no exit handlers: they belong to the parent.
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    const std::string records = unprivileged_detail::readAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    unprivileged_detail::reportFailures(records);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as " << kUnprivilegedUser << " ended abnormally (status " << status << ")";
}

} // namespace bramblet::tests
