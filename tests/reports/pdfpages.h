#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace corvane::reports::test {

// The page objects of a PDF file as written by Qt (no object streams): the
// size of each page's media box, in points.
inline QVector<QSizeF> pdfPageSizes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(QStringLiteral(
        R"(/Type\s*/Page(?![a-zA-Z])[^>]*?/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    QVector<QSizeF> sizes;
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                        m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return sizes;
}

} // namespace corvane::reports::test
