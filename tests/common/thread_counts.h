#pragma once

// Each thread of a process as the kernel counts it: its name, its CPU time
// and its context switches, for tests and benchmarks that watch which
// threads run and how often they wake.

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <unistd.h>
#include <vector>

namespace testing {

struct ThreadCount
{
    qint64 id = 0;
    QString name;           // as the thread named itself
    double cpuMs = 0;       // user and system time so far
    qint64 voluntary = 0;   // times it waited and was woken
    qint64 involuntary = 0; // times it was preempted
};

// The threads of process `pid` ("self" for this one) running now.
inline std::vector<ThreadCount> threadCounts(const QString &pid = QStringLiteral("self"))
{
    std::vector<ThreadCount> threads;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        // The name may hold blanks and parentheses: the fields follow the
        // last ')'. utime and stime are the 14th and 15th fields.
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || fields.size() < 13)
            continue;
        ThreadCount thread;
        thread.id = task.toLongLong();
        thread.name = QString::fromUtf8(text.mid(open + 1, close - open - 1));
        thread.cpuMs = (fields[11].toDouble() + fields[12].toDouble()) * tick;
        for (const QByteArray &line : status.readAll().split('\n')) {
            const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            if (line.startsWith("voluntary_ctxt_switches:"))
                thread.voluntary = value;
            else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                thread.involuntary = value;
        }
        threads.push_back(thread);
    }
    return threads;
}

} // namespace testing
