/*
 * Small helpers that the windows share, most of them thin wrappers over Qt or the environment
 * module. EndApplication and applicationEnded share one flag, so shutdown runs only once and
 * start-up can tell afterwards that the program has already been ended.
 */
#include "modutils.h"

#include "appinfo.h"
#include "corvaneicon.h"
#include "environment.h"
#include "handcursor.h"
#include "interaction.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace corvane {

namespace {
bool g_ended = false;
}

QString GetSpecialFolder(int id)
{
    return env::specialFolder(id).trimmed();
}

bool FileExists(const QString& path)
{
    QFileInfo info(path);
    // A path counts only if it exists and also has a valid modification time.
    return info.exists() && info.lastModified().isValid();
}

void DeleteFileForce(const QString& path)
{
    QCoreApplication::processEvents();
    if (QFile::remove(path))
        return;
    // A read-only file is made writable and removed; a failure is ignored.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

void ApplySkin(QWidget* window)
{
    Q_UNUSED(window);
    const QString skin = env::programFile(QStringLiteral("x/o.cjs"));
    // Without a skin file the program keeps Qt's default look, and a file that cannot be opened is
    // skipped without a message.
    if (!FileExists(skin))
        return;
    QFile file(skin);
    if (file.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

void LoadHandCursor(QWidget* window)
{
    applyHandCursor(window);
}

QString shortenedTitle(QString name)
{
    // Each pass drops the last blank and everything after it. A 50-character name whose last blank
    // is at 43 becomes 43 long, so it is cut again. A long name with no blank is kept whole.
    while (name.size() > 40) {
        const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        name = name.left(blank);
    }
    return name;
}

void SetApplicationTitle(const QString& productName)
{
    const QString title = shortenedTitle(productName);
    setApplicationTitleText(title);
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(title);
}

void ShowHomePageAtRandom()
{
    const unsigned seed = unsigned(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    const int draw = int(env::randomUnit(seed) * 100) + 1;
    if (draw == 7)
        interaction().openUrl(appinfo::homePageUrl());
}

void EndApplication()
{
    // Only the first call hides, closes and exits; any later call returns at once.
    if (g_ended)
        return;
    g_ended = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
        w->close();
    }
    QCoreApplication::exit(0);
}

bool applicationEnded()
{
    return g_ended;
}
void resetApplicationEnded()
{
    g_ended = false;
}

QIcon applicationIcon()
{
    return corvaneIcon();
}

} // namespace corvane
