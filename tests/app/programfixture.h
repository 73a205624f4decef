#pragma once
// What the tests of the whole program share: a data folder of its own for
// each case, the program's state cleared around it, files read and spoiled
// the way a disk or a crash spoils them, and what the main list shows.

#include "connection.h"
#include "environment.h"
#include "form1.h"
#include "frmabout.h"
#include "instancelock.h"
#include "moddatabase.h"
#include "modutils.h"
#include "readonlyregister.h"
#include "safekeeping.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace corvane::test {

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A data folder and a settings file of their own, and a program with no
// connection, no cached rows, no lock held, no home page opened (the random
// source never picks it) and the real free space, before and after.
struct ProgramFixture {
    QTemporaryDir appData;
    QTemporaryDir settings;
    ScriptedInteraction ui;
    ProgramFixture()
    {
        qputenv("CORVANE_APPDATA", appData.path().toUtf8());
        qputenv("CORVANE_SETTINGS_FILE", settingsFile().toUtf8());
        resetApplicationEnded();
        clearProgramState();
        env::setRandomSource([](unsigned) { return 0.5; });
    }
    ~ProgramFixture()
    {
        clearProgramState();
        safekeeping::setFreeSpaceSource(nullptr);
        setRegisterReadOnly(false);
        qunsetenv("CORVANE_APPDATA");
    }
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    QString settingsFile() const { return settings.path() + "/settings.ini"; }
    QString folder() const { return appData.path() + "/Brevant/Corvane"; }
    QString db() const { return folder() + "/Database.mdb"; }
    QStringList backups() const
    {
        return QDir(folder() + "/Backups").entryList(QDir::Files, QDir::Name);
    }
    // An empty register made from the schema, as the first start leaves it.
    void createRegister() const
    {
        QDir().mkpath(folder());
        createDatabaseFile(db());
    }
    // A register holding the given students (field name to value), ready before start-up.
    void prepare(const QList<QVariantMap>& students) const
    {
        createRegister();
        auto conn = Connection::open(db());
        for (const QVariantMap& s : students) {
            QStringList names, marks;
            QVector<QVariant> values;
            for (auto it = s.begin(); it != s.end(); ++it) {
                names << quoteIdentifier(it.key());
                marks << "?";
                values << it.value();
            }
            conn->exec("INSERT INTO Students (" + names.join(',') + ") VALUES (" + marks.join(',') +
                           ")",
                       values);
        }
    }

private:
    static void clearProgramState()
    {
        releaseCachedRows();
        DbConnection.reset();
        releaseInstanceLock();
    }
};

// How many rows the main list holds; -1 when it has no record set.
inline int listed(Form1& form)
{
    return form.StudentRecord ? form.StudentRecord->recordCount() : -1;
}

inline QStringList listedNames(Form1& form)
{
    QStringList names;
    Recordset& rs = require(form.StudentRecord);
    for (int p = 0; p < rs.recordCount(); ++p)
        names << rs.valueAt(p, rs.fieldIndex("Student Name")).toString();
    return names;
}

// What Help ▸ About says: its window is shown through `ui` and closed.
inline QString aboutText(Form1& form, ScriptedInteraction& ui)
{
    QString text;
    ui.modalHandlers.push_back([&](QWidget* window) {
        if (auto* about = qobject_cast<frmAbout*>(window))
            text = about->Label1->text();
    });
    form.mnuHelpAbout->trigger();
    return text;
}

// Spoils a register file in one of the ways a disk or a crash does: "zero
// bytes", "truncated", "not a database", "garbage pages" or "integrity
// check failing".
inline void damage(const QString& path, const QString& kind)
{
    const QByteArray good = readAll(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    if (kind == "zero bytes") {
        writeAll(path, QByteArray());
    } else if (kind == "truncated") {
        writeAll(path, good.left(good.size() / 2));
    } else if (kind == "not a database") {
        writeAll(path, QByteArray("Dear parents, the school trip is on Friday.\n").repeated(400));
    } else if (kind == "garbage pages") {
        // The header stays; pages in the middle are overwritten.
        QByteArray bytes = good;
        for (qsizetype i = 4096 * 2; i < qMin<qsizetype>(bytes.size(), 4096 * 6); ++i)
            bytes[i] = char((i * 131) & 0xff);
        writeAll(path, bytes);
    } else if (kind == "integrity check failing") {
        // Two indexes exchange their pages: every page is readable and the
        // list reads well, but one index no longer holds its table's rows.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        const auto run = [db](const QByteArray& sql) {
            char* error = nullptr;
            const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
            QVERIFY2(rc == SQLITE_OK, error);
        };
        run("INSERT INTO [Student Attendance] (Student, [Attendance Date], Status) "
            "VALUES (1, '2024-01-01', 'Present'), (2, '2024-01-02', 'Present')");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT rootpage FROM sqlite_schema WHERE name IN ('Student "
                           "Attendance Student', 'Financial Student') ORDER BY name",
                           -1, &st, nullptr);
        QList<int> roots;
        while (sqlite3_step(st) == SQLITE_ROW)
            roots << sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        QCOMPARE(roots.size(), 2);
        run("PRAGMA writable_schema = ON");
        run(QString("UPDATE sqlite_schema SET rootpage = CASE name WHEN 'Financial Student' "
                    "THEN %1 ELSE %2 END WHERE name IN ('Student Attendance Student', "
                    "'Financial Student')")
                .arg(roots[1])
                .arg(roots[0])
                .toUtf8());
        run("PRAGMA writable_schema = OFF");
        sqlite3_close(db);
    } else {
        QFAIL(qPrintable("no such damage: " + kind));
    }
}

} // namespace corvane::test
