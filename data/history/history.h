#pragma once

#include "changeorigin.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace corvane {

class Connection;

namespace history {

// True when the file keeps a history (an older file gets one on its upgrade).
bool isKept(Connection& conn);

// Gives an older file its history table and triggers; they do nothing until
// a change is made. The caller holds the transaction.
void addTo(Connection& conn);

// Makes this connection name its changes (see Origin) and add a digest to a
// picture's size. Without it, as for any other program writing to the file,
// the history says "another program". Does nothing on a file that keeps no
// history or cannot be written.
void identifyProgram(Connection& conn);

// The digest a picture is recorded by: the start of its SHA-256, in hex.
QString pictureDigest(const QByteArray& bytes);

struct Entry {
    qint64 id = 0;
    QDateTime when; // local time
    QString table;
    qint64 row = 0;
    qint64 student = 0;
    QString action; // "insert", "update", "delete"
    QString field;
    QVariant oldValue;
    QVariant newValue;
    QString origin;
    // On a server, the login that made the change; empty on a file.
    QString user;
};

// The changes of one student and of its guardian links, attendance and
// financial entries, newest first. A deletion is one entry (its fields
// folded into it).
QVector<Entry> forStudent(Connection& conn, qint64 studentId);

// The number of changes kept and the bytes they take, for Help > About.
struct Size {
    qint64 entries = 0;
    qint64 bytes = 0;
};
Size sizeOf(Connection& conn);

} // namespace history
} // namespace corvane
