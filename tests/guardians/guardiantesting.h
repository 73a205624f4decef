#pragma once

// Small helpers shared by the guardian tests.
#include "scriptedinteraction.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QtTest>
#include <functional>

namespace corvane::test {

// A modal handler that gets the shown window as its own class; another
// window showing instead fails the test.
template <class Window> std::function<void(QWidget*)> on(std::function<void(Window&)> body)
{
    return [body](QWidget* shown) {
        auto* window = qobject_cast<Window*>(shown);
        QVERIFY2(window, qPrintable(QStringLiteral("unexpected window ") +
                                    QString::fromLatin1(shown->metaObject()->className())));
        body(*window);
    };
}

// Writes a small one-coloured picture file and returns its path.
inline QString writePicture(const QString& folder, const QString& name, const QColor& color)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path); // the format follows the name's suffix
    return path;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The windows shown modally so far, by class name.
inline QStringList modalWindows(const ScriptedInteraction& si)
{
    QStringList out;
    for (const Prompt& p : si.prompts)
        if (p.kind == Prompt::Kind::Modal)
            out << p.text;
    return out;
}

} // namespace corvane::test
