#pragma once

// Runs an outside tool to the end and keeps what it printed.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testfiles {

struct Run
{
    int exitCode = -1; // -1 when the tool did not end normally
    QByteArray out; // its standard output
};

inline Run run(const QString &program, const QStringList &args, const QString &folder = {})
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    p.waitForFinished(-1);
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
             p.readAllStandardOutput() };
}

} // namespace testfiles
