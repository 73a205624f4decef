#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace corvane {

class Connection;
class FilterExpression;
class KeptSearchText;

// Opening settings, as the callers pass them.
enum CursorLocation { adUseClient = 3 };
enum CursorType { adOpenForwardOnly = 0, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockOptimistic = 3 };

// How a column's stored value is turned into a QVariant and back.
enum class ColumnKind { Text, Integer, Real, Date, Blob };

// A picture column's value left in the database while its rows are in
// memory; reading the value through the record set fetches it by the row's
// key. A list of students then costs the same with or without photos, and
// listing never reads a picture's bytes. A stamp (the size and a hash of the
// bytes) lets the optimistic lock see a picture changed since it was read; a
// marker without one has not been looked at yet (and may stand for a null).
struct DeferredBlob {
    qint64 size = -1; // -1: no stamp taken
    size_t hash = 0;
    bool stamped() const { return size >= 0; }
};

// The rows shared by a record set and its clones. Rows are never removed from
// the vector (a deleted row is flagged), so a row's index is a stable bookmark.
class RecordsetRows : public QObject {
    Q_OBJECT
public:
    struct Row {
        QVector<QVariant> values;
        bool deleted = false;
    };

    QStringList columns;
    QVector<ColumnKind> kinds;
    std::vector<Row> rows;

    // Where changed rows are written; empty table means the set cannot be written.
    std::shared_ptr<Connection> connection;
    QString table;          // unbracketed table or view name
    QStringList keyColumns; // columns that identify a row of `table`
    bool readOnly = true;

    int columnIndex(const QString& name) const; // case-insensitive, brackets allowed; -1
    int appendRow(QVector<QVariant> values);
    // The value of a cell, with a deferred picture fetched from the database.
    QVariant resolved(int rowIndex, int column, const QVariant& held) const;
    // Replaces an unstamped picture marker of a row by what the database holds
    // now: a stamped marker, or the value itself when it is no picture.
    void stamp(int rowIndex, int column);
    // The folded text of these columns for each row, kept while the rows
    // last; asking for other columns starts afresh. Waits for the texts
    // being made in the background first.
    KeptSearchText& keptSearchText(const std::vector<int>& columns);
    // Makes those texts for every row on a thread of its own, beside the
    // window's work. The rows are only read there; whatever changes them
    // (here and in Recordset) or reads the texts waits for it first.
    void makeSearchTextInBackground(const std::vector<int>& columns);
    // Waits until the texts being made in the background are made.
    void settle();

    RecordsetRows();
    ~RecordsetRows() override;

signals:
    void rowAppended(int rowIndex);
    void rowUpdated(int rowIndex);
    void rowDeleted(int rowIndex);
    void rowsRestored(); // put back wholesale after a rollback

private:
    std::unique_ptr<KeptSearchText> m_searchText;
    std::thread m_making;
    std::atomic<bool> m_stopMaking{false};
};

// A client-side record set: all rows in memory, a current row, a filter,
// clones sharing the rows, bookmarks, and changes written through to the
// database with bound parameters.
class Recordset : public QObject {
    Q_OBJECT
public:
    using Bookmark = int;
    enum class EditMode { None, Editing, Adding };

    explicit Recordset(std::shared_ptr<RecordsetRows> rows, CursorType cursor = adOpenStatic,
                       LockType lock = adLockOptimistic, QObject* parent = nullptr);
    ~Recordset() override;

    // A further record set over the same rows, with its own position and no
    // filter, starting on the first row.
    std::unique_ptr<Recordset> clone() const;
    bool isOpen() const { return m_rows != nullptr; }
    void close();

    // Columns.
    int fieldCount() const;
    QString fieldName(int column) const;
    ColumnKind fieldKind(int column) const;
    int fieldIndex(const QString& name) const; // -1 when absent
    QStringList fieldNames() const;

    // Position. Positions count the rows the filter lets through, from 0.
    int recordCount() const { return int(m_visible.size()); }
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const { return !bof() && !eof(); }
    int position() const { return m_pos; } // -1 before first, recordCount() after last
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void moveTo(int position);
    Bookmark bookmark() const;                // throws when there is no current row
    void setBookmark(Bookmark b);             // throws when the row is gone or hidden
    int positionOfBookmark(Bookmark b) const; // -1 when hidden

    // Values of the current row (while editing: the pending values).
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    void setValue(const QString& field, const QVariant& v);
    void setValue(int column, const QVariant& v);
    // Any shown row, for grids and reports; a deferred picture is returned as
    // its DeferredBlob marker rather than fetched.
    QVariant valueAt(int position, int column) const;

    // Changes.
    bool isUpdatable() const;
    EditMode editMode() const { return m_editMode; }
    void addNew();
    void update();        // writes the pending change; throws AppError
    void cancelUpdate();  // drops the pending change
    void deleteCurrent(); // deletes the current row from the database at once

    // The rows and position as they are now, and putting them back: a change
    // written inside a transaction that is then rolled back must not stay in
    // memory either. restore() drops a pending change; every record set that
    // shares the rows shows them afresh.
    struct Snapshot {
        std::vector<RecordsetRows::Row> rows;
        int position = 0;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& snapshot);

    // Filter; the empty text shows every row. A malformed filter throws and
    // leaves the previous filter in place.
    QString filter() const { return m_filterText; }
    void setFilter(const QString& expression);
    // The same for a filter known to pass no row outside `within` (indexes
    // into rows(), ascending): only those rows are tried. Search as you type
    // narrows the previous keystroke's rows this way.
    void setFilterWithin(const QString& expression, const std::vector<int>& within);
    // The rows the filter passes, as indexes into rows(), ascending.
    const std::vector<int>& visibleRows() const { return m_visible; }
    // Folds these columns of every row now and keeps them with the rows, so
    // the first search over them costs no more than the next one. With
    // `rowsAtMost`, only so many more rows now: true while rows are left.
    bool prepareSearch(const QStringList& columns, int rowsAtMost = -1);
    // The same on a thread of its own (see RecordsetRows): the first search
    // waits only for what is left of it.
    void prepareSearchInBackground(const QStringList& columns);

    std::shared_ptr<RecordsetRows> rows() const { return m_rows; }

signals:
    void reset(); // the shown rows changed wholesale
    void currentChanged(int position);
    void rowChanged(int position);
    void rowInserted(int position);
    void rowRemoved(int position);

private:
    void requireCurrent() const;
    void requireWritable() const;
    void rebuildVisible(const std::vector<int>* within = nullptr);
    void applyFilter(const QString& expression, const std::vector<int>* within);
    bool passes(int rowIndex) const;
    void setPos(int pos);
    void commitPendingIfAny();
    void connectRows();

    std::shared_ptr<RecordsetRows> m_rows;
    CursorType m_cursor;
    LockType m_lock;
    std::vector<int> m_visible; // indexes into m_rows->rows
    int m_pos = -1;
    QString m_filterText;
    std::unique_ptr<FilterExpression> m_filter;

    EditMode m_editMode = EditMode::None;
    QVector<QVariant> m_pending;
    QVector<bool> m_touched;
    int m_posBeforeAdd = -1;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// Several changes written as one. Record-set writes and statements made while
// it is open join its transaction (one already open is joined instead, and
// left to its owner); commit() ends it. Ended any other way, everything is
// rolled back, and the record sets handed to keep() take back the rows and
// position they had when handed over.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& conn);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void keep(Recordset& rs);
    void commit(); // throws AppError; then nothing is kept

private:
    Connection& m_conn;
    bool m_own;
    bool m_done = false;
    struct Kept {
        QPointer<Recordset> set;
        Recordset::Snapshot snapshot;
    };
    std::vector<Kept> m_kept;
};

// The record set behind a pointer that may not have been opened: a handler
// that uses it then fails with a message instead of crashing.
Recordset& require(const RecordsetPtr& rs);

} // namespace corvane

Q_DECLARE_METATYPE(corvane::DeferredBlob)
