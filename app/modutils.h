#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace corvane {

// The small services the windows share: paths, files, the skin, the pointer,
// the application title and shutdown.
QString GetSpecialFolder(int id);
bool FileExists(const QString& path);
void DeleteFileForce(const QString& path);
void ApplySkin(QWidget* window);
void LoadHandCursor(QWidget* window);
void SetApplicationTitle(const QString& productName);
void ShowHomePageAtRandom();
void EndApplication();
bool applicationEnded();
// Tests that end the program on purpose start the next case afresh.
void resetApplicationEnded();

// The icon every window of the program shows.
QIcon applicationIcon();

// Cuts a product name at its last blanks until it has at most 40 characters.
QString shortenedTitle(QString name);

} // namespace corvane
