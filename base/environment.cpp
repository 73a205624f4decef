/*
 * Resolves the folders, files and dates the program uses, mostly with an environment variable that
 * can override each. The data folder and database path are built on specialFolder(35). Program
 * files are looked for beside the executable, then in a share folder one level up. today() and
 * randomUnit() can be replaced by functions set through setToday and setRandomSource, which take
 * precedence over the environment, the clock and the generator.
 */
#include "environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <random>

namespace corvane::env {

namespace {
std::function<QDate()> g_today;
std::function<double(unsigned)> g_random;

QString fromEnv(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}
} // namespace

QString specialFolder(int id)
{
    // Only id 35 is answered; any other id gives an empty string.
    if (id != 35)
        return QString();
    // The override wins on every platform, followed on Windows by ProgramData, then by the XDG
    // data folder and finally the home folder.
    QString overridden = fromEnv("CORVANE_APPDATA");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
#ifdef Q_OS_WIN
    QString common = fromEnv("ProgramData");
    if (!common.isEmpty())
        return QDir::cleanPath(common);
#endif
    // Linux has no machine-wide folder a normal user may write to; the
    // user's own data folder ($XDG_DATA_HOME or ~/.local/share) stands in.
    QString xdg = fromEnv("XDG_DATA_HOME");
    if (!xdg.isEmpty())
        return QDir::cleanPath(xdg);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share"));
}

QString programFolder()
{
    QString overridden = fromEnv("CORVANE_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name)
{
    const QString folder = programFolder();
    const QString beside = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    // cleanPath removes the ".." step. When neither file exists, the path beside the program is
    // returned, so callers still get a path to report.
    const QString installed = QDir::cleanPath(folder + QStringLiteral("/../share/corvane/") + name);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}

QString tempFolder()
{
    // TEMP is honoured on every platform before Qt's temporary path.
    QString temp = fromEnv("TEMP");
    return temp.isEmpty() ? QDir::tempPath() : QDir::cleanPath(temp);
}

QString dataFolder()
{
    return specialFolder(35) + QStringLiteral("/Brevant/Corvane");
}

QString databasePath()
{
    return dataFolder() + QStringLiteral("/Database.mdb");
}

QDate today()
{
    // An installed provider wins over CORVANE_TODAY, which wins over the clock; text that is not a
    // valid ISO date is ignored.
    if (g_today)
        return g_today();
    QString fixed = fromEnv("CORVANE_TODAY");
    if (!fixed.isEmpty()) {
        QDate d = QDate::fromString(fixed, Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return QDate::currentDate();
}

void setToday(const std::function<QDate()>& provider)
{
    // An empty function removes the provider, because today() tests it for emptiness.
    g_today = provider;
}

double randomUnit(unsigned seed)
{
    if (g_random)
        return g_random(seed);
    // A fresh generator is seeded on each call, so the same seed always gives the same number;
    // e.g. two calls with seed 7 return equal values in [0, 1).
    std::mt19937 gen(seed);
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

void setRandomSource(const std::function<double(unsigned)>& source)
{
    g_random = source;
}

} // namespace corvane::env
