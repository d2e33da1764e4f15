// Time and memory of collecting variable names from scripts: long runs of
// statements that are never closed (each one reads on to the end of the
// script) and many distinct names. Prints figures only.

#include "model/data/keywordlists.h"
#include "model/script/statements.h"

#include <QElapsedTimer>
#include <cstdio>
#include <fstream>
#include <string>

using namespace bramblet;

namespace {

// Peak resident memory in KiB, from VmHWM; -1 when no such line is found.
long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Each call gets fresh lists. Since VmHWM only rises, the difference shows only growth beyond the
// highest earlier peak, so a run that stays below it prints +0.
void measure(const char *what, const QStringList &lines)
{
    KeywordLists lists;
    const long before = peakResidentKiB();
    QElapsedTimer timer;
    timer.start();
    collectVariables(lines, lists);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // The name count is the size of the variables list after collection.
    std::printf("%-44s %9.4f s  %7lld names  peak +%.1f MiB   (target well under 0.1 s)\n", what,
                seconds, static_cast<long long>(lists[KwVariables].size()),
                double(peakResidentKiB() - before) / 1024.0);
}

QStringList repeated(const QString &line, int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}

} // namespace

int main()
{
    // Each of the 20,000 lines opens a statement that is never closed.
    measure("20,000 lines of \"setnum(\"", repeated(QStringLiteral("setnum("), 20000));
    measure("20,000 lines of \"if_num(a\"", repeated(QStringLiteral("if_num(a"), 20000));
    measure("20,000 lines of \"setstring( \"", repeated(QStringLiteral("setstring( "), 20000));

    QStringList distinct;
    distinct.reserve(40000);
    // Each number appears once, so all 40,000 names are distinct.
    for (int i = 0; i < 40000; ++i)
        distinct.append(QStringLiteral("setnum(counter%1;%2)").arg(i).arg(i % 7));
    measure("40,000 distinct variables", distinct);

    QStringList mixed;
    for (int i = 0; i < 40000; ++i)
        mixed.append(i % 2 ? QStringLiteral("if_num(Counter%1;1)").arg(i / 2)
                           : QStringLiteral("setnum(counter%1;2) randomnum(;x").arg(i / 2));
    measure("40,000 lines, names met twice in two cases", mixed);
    return 0;
}
