#pragma once

// The records the kill harness writes, and what "whole" means for each: the
// writer and the checks agree on them here.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace corvane::safety {

// The kinds of record, written in turn: record n is of kind n % 3.
enum class Record { StudentWithPhoto = 0, GuardianWithLink = 1, FinancialEntry = 2 };

inline Record kindOf(int n)
{
    return Record(n % 3);
}

// A marker the writer puts in each record so the check can find it.
inline QString marker(int n)
{
    return QStringLiteral("W%1").arg(n);
}

// The photo of student record n: 20 to 400 kB, so a kill often lands while
// it is being written.
inline QByteArray photoOf(int n)
{
    const int size = 20000 + (n * 7919) % 380000;
    QByteArray bytes(size, '\0');
    quint32 x = 2166136261u ^ quint32(n);
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return bytes;
}

inline QString digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace corvane::safety
