#pragma once

// Timing and memory readings shared by the benchmarks.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <vector>

namespace corvane::bench {

using Clock = std::chrono::steady_clock;

// Wall-clock and CPU time of one measured step, in milliseconds. The CPU time
// shows what the step itself costs when other work shares the machine.
struct Timing {
    double wall = -1;
    double cpu = -1;
};

inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <typename F> Timing timed(F&& step)
{
    const auto wall = Clock::now();
    const double cpu = processCpuMs();
    step();
    return {std::chrono::duration<double, std::milli>(Clock::now() - wall).count(),
            processCpuMs() - cpu};
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The timings of one step over the runs, printed as their medians.
struct TimingSeries {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Timing& t)
    {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    void print(const QString& what) const
    {
        std::printf("  %-44s %8.1f %8.1f\n", what.toLocal8Bit().constData(), median(wall),
                    median(cpu));
    }
};

// A "VmXXX:" line of /proc/self/status in kB; -1 when absent.
inline long long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets VmHWM to the current RSS (Linux 4.0 on), so that the next reading is
// the peak of what follows rather than of the generation before it.
inline bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

inline double mb(long long kb)
{
    return kb / 1024.0;
}

// A benchmark's "--name value" options over their defaults. An unknown name
// or a missing value prints the usage and leaves ok() false: exit 2 then.
class Options {
public:
    Options(int argc, char** argv,
            std::initializer_list<std::pair<const char*, const char*>> defaults, const char* usage)
    {
        for (const auto& [name, value] : defaults)
            m_values.insert(QString::fromLatin1(name), QString::fromLocal8Bit(value));
        for (int i = 1; i < argc && m_ok; i += 2) {
            const QString name = QString::fromLocal8Bit(argv[i]);
            m_ok = i + 1 < argc && m_values.contains(name);
            if (m_ok)
                m_values[name] = QString::fromLocal8Bit(argv[i + 1]);
        }
        if (!m_ok)
            std::fprintf(stderr, "usage: %s\n", usage);
    }
    bool ok() const { return m_ok; }
    QString text(const char* name) const { return m_values.value(QString::fromLatin1(name)); }
    long long number(const char* name, long long least = 1) const
    {
        return std::max(least, text(name).toLongLong());
    }

private:
    QHash<QString, QString> m_values;
    bool m_ok = true;
};

} // namespace corvane::bench
