/*
 * Keeps a cursor over rows loaded from a table or view and writes the cursor's edits back to the
 * database. RecordsetRows holds the loaded values and is shared by every Recordset built on it,
 * including clones. Each Recordset keeps its own filtered list of row indexes (bookmarks), a
 * position and, while editing or adding, a pending copy of the row. update() checks the pending
 * copy into stored form and writes it inside a WriteTransaction, with an optimistic lock on the
 * columns it changes. The rows' signals (appended, updated, deleted, restored) keep each connected
 * Recordset in step. Pictures are held as a size-and-hash stamp and read by key only when asked
 * for, and search text is built on a background thread that must be settled before rows change.
 */
#include "recordset.h"

#include "apperror.h"
#include "connection.h"
#include "filterexpression.h"
#include "keptsearchtext.h"
#include "shortdate.h"

#include <algorithm>

namespace corvane {

namespace {

// Carries Kind::RowChanged so that callers can tell a lost optimistic lock, or a picture changed
// under an edit, from other failures.
AppError rowChangedError()
{
    return AppError(QStringLiteral("The row could not be saved: it was changed or deleted by "
                                   "someone else since it was read. Reload it and try again."),
                    AppError::Kind::RowChanged);
}

// Thrown by moves past either end and by any access made while no row is current.
AppError noCurrentRecord()
{
    return AppError(QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                   "deleted. Requested operation requires a current record."),
                    AppError::Kind::NoCurrentRecord);
}

// Turns a value the program assigns into what the column stores.
QVariant toStored(const QVariant& v, ColumnKind kind, const QString& column)
{
    // An invalid variant stands for null and is stored as null whatever the column's kind.
    if (!v.isValid())
        return QVariant();
    auto mismatch = [&]() {
        return AppError(QStringLiteral("The value '%1' cannot be stored in the field '%2'.")
                            .arg(v.toString(), column));
    };
    switch (kind) {
    case ColumnKind::Date: {
        // Dates are stored as ISO text (year-month-day); an invalid QDate becomes null rather than
        // an error.
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
            QDate d = v.toDate();
            if (!d.isValid())
                return QVariant();
            return QVariant(d.toString(Qt::ISODate));
        }
        // Any other type goes through its text: blank text is null, and anything else must parse
        // as a short date or the value is refused.
        const QString text = v.toString();
        if (text.trimmed().isEmpty())
            return QVariant();
        QDate d = parseShortDate(text);
        if (!d.isValid())
            throw mismatch();
        return QVariant(d.toString(Qt::ISODate));
    }
    case ColumnKind::Integer: {
        // Text is trimmed first, so " 42 " stores 42 and "   " stores null, while "4.5" fails
        // toLongLong and is refused.
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            bool ok = false;
            qint64 n = text.toLongLong(&ok);
            if (!ok)
                throw mismatch();
            return QVariant(n);
        }
        bool ok = false;
        qint64 n = v.toLongLong(&ok);
        if (!ok)
            throw mismatch();
        return QVariant(n);
    }
    case ColumnKind::Real: {
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            bool ok = false;
            double d = text.toDouble(&ok);
            if (!ok)
                throw mismatch();
            return QVariant(d);
        }
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok)
            throw mismatch();
        return QVariant(d);
    }
    // Only a byte array is accepted; text or a number meant for a picture column is refused.
    case ColumnKind::Blob:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        throw mismatch();
    // A date becomes ISO text and bytes are kept as they are; every other value is stored as its
    // toString().
    case ColumnKind::Text:
        if (v.typeId() == QMetaType::QDate)
            return QVariant(v.toDate().toString(Qt::ISODate));
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        return QVariant(v.toString());
    }
    // Reached only for a kind outside the enumerators; the value is passed through unchanged.
    return v;
}

// What the record set holds for a stored value (dates as QDate).
QVariant fromStored(const QVariant& v, ColumnKind kind)
{
    // Only ISO text that parses as a date turns back into a QDate; text that does not parse stays
    // text.
    if (kind == ColumnKind::Date && v.typeId() == QMetaType::QString) {
        QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        if (d.isValid())
            return QVariant(d);
    }
    return v;
}

// Null equals only null. Values of one type compare with ==, and mixed types compare by text, so
// the integer 5 and the text "5" count as equal and cause no write.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.typeId() == b.typeId())
        return a == b;
    return a.toString() == b.toString();
}

} // namespace

// A null pointer and a closed set fail with the same message.
Recordset& require(const RecordsetPtr& rs)
{
    if (!rs || !rs->isOpen())
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    return *rs;
}

// ---------------------------------------------------------------- RecordsetRows

int RecordsetRows::columnIndex(const QString& name) const
{
    // The name may come in brackets. The match ignores case, the first matching column wins, and
    // -1 means no column has that name.
    const QString bare = unbracket(name);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

RecordsetRows::RecordsetRows() = default;

RecordsetRows::~RecordsetRows()
{
    // The stop flag is set before joining, so the background loop ends after the slice it is on.
    m_stopMaking = true;
    settle();
}

// Waits for the background search-text thread. Methods that change rows or replace the kept text
// call this first, so the thread never reads a row while it changes.
void RecordsetRows::settle()
{
    if (m_making.joinable())
        m_making.join();
}

void RecordsetRows::makeSearchTextInBackground(const std::vector<int>& columns)
{
    // keptSearchText settles first, so any earlier thread is joined before m_making is assigned
    // again; assigning over a joinable std::thread would terminate the program.
    KeptSearchText& kept = keptSearchText(columns);
    m_stopMaking = false;
    // A slice at a time, so that rows dropped meanwhile stop it soon.
    m_making = std::thread([this, &kept] {
        // kept lives inside m_searchText, which is only replaced or destroyed after a settle, so
        // the reference stays valid while the thread runs.
        while (!m_stopMaking && kept.makeNext(5000)) {
        }
    });
}

KeptSearchText& RecordsetRows::keptSearchText(const std::vector<int>& columns)
{
    settle();
    // The connections are made once, when no kept text exists yet. The lambdas read m_searchText
    // when they run, so they follow it when it is replaced.
    if (!m_searchText) {
        connect(this, &RecordsetRows::rowUpdated, this,
                [this](int rowIndex) { m_searchText->forget(rowIndex); });
        connect(this, &RecordsetRows::rowsRestored, this, [this] { m_searchText->forgetAll(); });
    }
    // The same columns reuse what has been built so far; other columns start a new kept text from
    // nothing.
    if (!m_searchText || m_searchText->columns() != columns)
        m_searchText = std::make_unique<KeptSearchText>(*this, columns);
    return *m_searchText;
}

int RecordsetRows::appendRow(QVector<QVariant> values)
{
    // push_back may reallocate the row vector, so the background reader must have stopped first.
    settle();
    rows.push_back(Row{std::move(values), false});
    const int index = int(rows.size()) - 1;
    emit rowAppended(index);
    return index;
}

namespace {

// What the rows hold for a picture value read from the database: a stamp for
// bytes, the value itself for a null, an empty array or a text.
QVariant heldPicture(const QVariant& fetched)
{
    // Only a non-empty byte array is replaced by a DeferredBlob of its size and hash; the bytes
    // themselves are not kept in the rows.
    if (fetched.typeId() != QMetaType::QByteArray)
        return fetched;
    const QByteArray bytes = fetched.toByteArray();
    if (bytes.isEmpty())
        return fetched;
    return QVariant::fromValue(
        DeferredBlob{bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()))});
}

} // namespace

QVariant RecordsetRows::resolved(int rowIndex, int column, const QVariant& held) const
{
    // Plain values are returned as they are. A deferred picture is read from the table by the
    // row's key columns on every call.
    if (held.userType() != qMetaTypeId<DeferredBlob>())
        return held;
    const QVector<QVariant>& values = rows[size_t(rowIndex)].values;
    QStringList terms;
    QVector<QVariant> params;
    for (const QString& key : keyColumns) {
        const int c = columnIndex(key);
        terms << quoteIdentifier(key) + QStringLiteral(" = ?");
        params << values[c];
    }
    // Without a key or a connection there is no way to find the row again, so the picture cannot
    // be read.
    if (terms.isEmpty() || !connection)
        throw AppError(QStringLiteral("The picture of this row cannot be read."));
    Statement st(*connection, QStringLiteral("SELECT ") + quoteIdentifier(columns[column]) +
                                  QStringLiteral(" FROM ") + quoteIdentifier(table) +
                                  QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")) +
                                  QStringLiteral(" LIMIT 1"));
    st.bindAll(params);
    if (!st.step())
        return QVariant(); // the row is gone: nothing to show
    return st.column(0);
}

void RecordsetRows::stamp(int rowIndex, int column)
{
    // The held value is overwritten below, so the background reader must be stopped.
    settle();
    QVariant& held = rows[size_t(rowIndex)].values[column];
    // A stamped marker, or any value that is not a marker, is left alone. Otherwise the picture is
    // fetched and replaced by a stamp of its current bytes, or by null if the row is gone.
    if (held.userType() != qMetaTypeId<DeferredBlob>() || held.value<DeferredBlob>().stamped())
        return;
    held = heldPicture(resolved(rowIndex, column, held));
}

// -------------------------------------------------------------------- Recordset

Recordset::Recordset(std::shared_ptr<RecordsetRows> rows, CursorType cursor, LockType lock,
                     QObject* parent)
    : QObject(parent), m_rows(std::move(rows)), m_cursor(cursor), m_lock(lock)
{
    // The rows are connected before the visible list is built, so no row appended from here on is
    // missed.
    connectRows();
    rebuildVisible();
    m_pos = 0; // the first row; on an empty set both before-first and after-last
}

Recordset::~Recordset() = default;

void Recordset::connectRows()
{
    if (!m_rows)
        return;
    connect(m_rows.get(), &RecordsetRows::rowAppended, this, [this](int rowIndex) {
        // An appended row is shown only if it passes this set's filter, and it goes at the end of
        // the visible list.
        if (!passes(rowIndex))
            return;
        m_visible.push_back(rowIndex);
        emit rowInserted(int(m_visible.size()) - 1);
    });
    connect(m_rows.get(), &RecordsetRows::rowUpdated, this, [this](int rowIndex) {
        int p = positionOfBookmark(rowIndex);
        if (p >= 0)
            emit rowChanged(p);
    });
    connect(m_rows.get(), &RecordsetRows::rowsRestored, this, [this]() {
        // A restore may change the rows a pending edit was taken from, so the edit is dropped. The
        // position is clamped into 0..size, where size means after-last.
        m_editMode = EditMode::None;
        m_pending.clear();
        m_touched.clear();
        rebuildVisible();
        m_pos = std::min(std::max(m_pos, 0), int(m_visible.size()));
        emit reset();
        emit currentChanged(m_pos);
    });
    connect(m_rows.get(), &RecordsetRows::rowDeleted, this, [this](int rowIndex) {
        // Example: visible [4,7,9] at position 2 (row 9); deleting row 7 (p=1) leaves [4,9] at
        // position 1, still on row 9. If the current row is the one deleted, the position stays
        // where it is and now names the next row, or after-last.
        int p = positionOfBookmark(rowIndex);
        if (p < 0)
            return;
        m_visible.erase(m_visible.begin() + p);
        if (m_pos > p)
            --m_pos;
        emit rowRemoved(p);
        if (m_pos > int(m_visible.size()))
            m_pos = int(m_visible.size());
        emit currentChanged(m_pos);
    });
}

std::unique_ptr<Recordset> Recordset::clone() const
{
    if (!m_rows)
        throw AppError(QStringLiteral("Operation is not allowed when the object is closed."));
    // The clone shares the rows, so changes made through either one reach the other through the
    // signals. The filter and position are not copied: the clone shows every row and starts on the
    // first.
    return std::make_unique<Recordset>(m_rows, m_cursor, m_lock);
}

void Recordset::close()
{
    // Other sets may still hold the rows, so their signals must no longer reach this closed set.
    if (m_rows)
        disconnect(m_rows.get(), nullptr, this, nullptr);
    m_rows.reset();
    m_visible.clear();
    m_pos = 0;
    m_editMode = EditMode::None;
    m_filter.reset();
    m_filterText.clear();
    emit reset();
}

int Recordset::fieldCount() const
{
    return m_rows ? int(m_rows->columns.size()) : 0;
}

QString Recordset::fieldName(int column) const
{
    return m_rows ? m_rows->columns.value(column) : QString();
}

ColumnKind Recordset::fieldKind(int column) const
{
    return m_rows->kinds.value(column);
}

int Recordset::fieldIndex(const QString& name) const
{
    return m_rows ? m_rows->columnIndex(name) : -1;
}

QStringList Recordset::fieldNames() const
{
    return m_rows ? m_rows->columns : QStringList();
}

bool Recordset::bof() const
{
    // While adding, the new row counts as current, so neither end is reported.
    if (m_editMode == EditMode::Adding)
        return false;
    // True for an empty set, or for position -1, which movePrevious reaches from the first row.
    return m_visible.empty() || m_pos < 0;
}

bool Recordset::eof() const
{
    if (m_editMode == EditMode::Adding)
        return false;
    return m_visible.empty() || m_pos >= int(m_visible.size());
}

void Recordset::setPos(int pos)
{
    // Emits only on a real change. Callers that need the signal anyway set m_pos to -2 first.
    if (pos == m_pos)
        return;
    m_pos = pos;
    emit currentChanged(m_pos);
}

void Recordset::commitPendingIfAny()
{
    // A move saves a pending edit first, so a failing update throws before the position changes.
    if (m_editMode != EditMode::None)
        update();
}

void Recordset::moveFirst()
{
    commitPendingIfAny();
    setPos(0);
}

void Recordset::moveLast()
{
    commitPendingIfAny();
    // The pending edit is saved even when the move itself is refused, because the commit comes
    // before the check.
    if (m_cursor == adOpenForwardOnly)
        throw AppError(QStringLiteral("The record set can only move forward."));
    // An empty set lands on 0, where both bof and eof hold.
    setPos(m_visible.empty() ? 0 : int(m_visible.size()) - 1);
}

void Recordset::moveNext()
{
    commitPendingIfAny();
    // From the last row the move reaches position size, which is eof; a move from eof throws.
    if (eof())
        throw noCurrentRecord();
    setPos(m_pos + 1);
}

void Recordset::movePrevious()
{
    commitPendingIfAny();
    if (m_cursor == adOpenForwardOnly)
        throw AppError(QStringLiteral("The record set can only move forward."));
    if (bof())
        throw noCurrentRecord();
    setPos(m_pos - 1);
}

void Recordset::moveTo(int position)
{
    commitPendingIfAny();
    // Only positions of shown rows are accepted; unlike moveNext, this cannot reach after-last.
    if (position < 0 || position >= int(m_visible.size()))
        throw noCurrentRecord();
    setPos(position);
}

Recordset::Bookmark Recordset::bookmark() const
{
    requireCurrent();
    if (m_editMode == EditMode::Adding)
        throw noCurrentRecord();
    // A bookmark is an index into the shared rows, so it keeps its meaning across clones and
    // filters.
    return m_visible[size_t(m_pos)];
}

int Recordset::positionOfBookmark(Bookmark b) const
{
    // Linear search; -1 when this set's filter hides the row or the row was deleted.
    auto it = std::find(m_visible.begin(), m_visible.end(), b);
    return it == m_visible.end() ? -1 : int(it - m_visible.begin());
}

void Recordset::setBookmark(Bookmark b)
{
    commitPendingIfAny();
    int p = positionOfBookmark(b);
    if (p < 0)
        throw AppError(QStringLiteral("The bookmark names a row this record set does not show."));
    setPos(p);
}

void Recordset::requireCurrent() const
{
    if (!m_rows)
        throw AppError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (m_editMode == EditMode::Adding)
        return;
    if (bof() || eof())
        throw noCurrentRecord();
    // A row flagged deleted is not a current record even while the position still names it.
    if (m_rows->rows[size_t(m_visible[size_t(m_pos)])].deleted)
        throw noCurrentRecord();
}

QVariant Recordset::value(int column) const
{
    requireCurrent();
    if (column < 0 || column >= fieldCount())
        throw AppError(QStringLiteral("Item cannot be found in the collection corresponding to "
                                      "the requested name or ordinal."));
    // While adding, reads come only from the pending values, which start out null.
    if (m_editMode == EditMode::Adding)
        return m_pending[column];
    const int rowIndex = m_visible[size_t(m_pos)];
    const QVariant& held = m_editMode == EditMode::Editing
                               ? m_pending[column]
                               : m_rows->rows[size_t(rowIndex)].values[column];
    // The held value is resolved and not stored back, so a deferred picture is fetched from the
    // database on each read.
    return m_rows->resolved(rowIndex, column, held);
}

QVariant Recordset::value(const QString& field) const
{
    int column = fieldIndex(field);
    if (column < 0)
        throw AppError(QStringLiteral("Item cannot be found in the collection corresponding to "
                                      "the requested name or ordinal (%1).")
                           .arg(field));
    return value(column);
}

QVariant Recordset::valueAt(int position, int column) const
{
    if (!m_rows || position < 0 || position >= int(m_visible.size()) || column < 0 ||
        column >= fieldCount())
        return QVariant();
    // Returns held values as they are, so a picture shows as its DeferredBlob marker and not as
    // its bytes.
    if (position == m_pos && m_editMode == EditMode::Editing)
        return m_pending[column];
    return m_rows->rows[size_t(m_visible[size_t(position)])].values[column];
}

bool Recordset::isUpdatable() const
{
    // Writes need rows taken from a named table or view, a lock other than read-only, and rows not
    // marked read-only.
    return m_rows && m_lock != adLockReadOnly && !m_rows->readOnly && !m_rows->table.isEmpty();
}

void Recordset::requireWritable() const
{
    if (!m_rows)
        throw AppError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (!isUpdatable())
        throw AppError(QStringLiteral("The record set is read-only; its rows cannot be changed."));
}

void Recordset::setValue(int column, const QVariant& v)
{
    requireWritable();
    if (column < 0 || column >= fieldCount())
        throw AppError(QStringLiteral("Item cannot be found in the collection corresponding to "
                                      "the requested name or ordinal."));
    // A current row is required only when an edit begins; later calls in the same edit already
    // have the pending copy.
    if (m_editMode == EditMode::None)
        requireCurrent();
    // Validate first, so a bad value is refused where it is typed and changes nothing.
    QVariant stored = toStored(v, m_rows->kinds[column], m_rows->columns[column]);
    if (m_editMode != EditMode::Adding)
        // A picture not looked at before is stamped now, so the lock compares
        // against what it was when the change began.
        m_rows->stamp(m_visible[size_t(m_pos)], column);
    if (m_editMode == EditMode::None) {
        // The pending copy starts as the whole held row, so untouched columns keep what was read,
        // and m_touched records which columns were set.
        m_pending = m_rows->rows[size_t(m_visible[size_t(m_pos)])].values;
        m_touched = QVector<bool>(fieldCount(), false);
        m_editMode = EditMode::Editing;
    }
    // The stored form is turned back into what the set holds, so a short date typed as text for a
    // Date column reads back as a QDate.
    m_pending[column] = fromStored(stored, m_rows->kinds[column]);
    m_touched[column] = true;
}

void Recordset::setValue(const QString& field, const QVariant& v)
{
    int column = fieldIndex(field);
    if (column < 0)
        throw AppError(QStringLiteral("Item cannot be found in the collection corresponding to "
                                      "the requested name or ordinal (%1).")
                           .arg(field));
    setValue(column, v);
}

void Recordset::addNew()
{
    requireWritable();
    commitPendingIfAny();
    // Remembered so that cancelUpdate can return to the row that was current before adding.
    m_posBeforeAdd = m_pos;
    // Every column starts null. Only the columns set later go into the INSERT, so the database
    // fills in defaults for the rest.
    m_pending = QVector<QVariant>(fieldCount());
    m_touched = QVector<bool>(fieldCount(), false);
    m_editMode = EditMode::Adding;
}

void Recordset::cancelUpdate()
{
    if (m_editMode == EditMode::None)
        return;
    // Cancelling an edit emits rowChanged so views redraw the held values; cancelling an add only
    // moves back to the earlier position.
    const bool wasEditing = m_editMode == EditMode::Editing;
    m_editMode = EditMode::None;
    m_pending.clear();
    m_touched.clear();
    if (wasEditing)
        emit rowChanged(m_pos);
    else
        m_pos = m_posBeforeAdd;
}

namespace {

// The condition that finds the row by its key, with the key values.
QString keyCondition(const RecordsetRows& rs, const QVector<QVariant>& values,
                     QVector<QVariant>& params)
{
    // Throws when the set has no key, or when a key column is missing or null in the given values.
    if (rs.keyColumns.isEmpty())
        throw AppError(
            QStringLiteral("The rows of '%1' have no key; they cannot be changed.").arg(rs.table));
    QStringList terms;
    for (const QString& key : rs.keyColumns) {
        int c = rs.columnIndex(key);
        if (c < 0 || !values[c].isValid())
            throw AppError(
                QStringLiteral("The row cannot be found: its key '%1' is not known.").arg(key));
        terms << quoteIdentifier(key) + QStringLiteral(" = ?");
        // Key values are compared in stored form, so a QDate key is matched as ISO text.
        params << toStored(values[c], rs.kinds[c], rs.columns[c]);
    }
    return terms.join(QStringLiteral(" AND "));
}

// Reads a row back so that values the database computes (keys, view columns) show.
bool rereadRow(RecordsetRows& rs, const QString& where, const QVector<QVariant>& params,
               QVector<QVariant>& into)
{
    // Columns are matched by name and those the set does not have are ignored; entries in `into`
    // that the SELECT does not return are left as they were.
    Statement st(*rs.connection, QStringLiteral("SELECT * FROM ") + quoteIdentifier(rs.table) +
                                     QStringLiteral(" WHERE ") + where +
                                     QStringLiteral(" LIMIT 1"));
    st.bindAll(params);
    if (!st.step())
        return false;
    for (int i = 0; i < st.columnCount(); ++i) {
        int c = rs.columnIndex(st.columnName(i));
        if (c >= 0)
            into[c] = fromStored(st.column(i), rs.kinds[c]);
    }
    return true;
}

} // namespace

void Recordset::update()
{
    if (m_editMode == EditMode::None)
        return;
    requireWritable();
    m_rows->settle(); // the row changes below
    RecordsetRows& rs = *m_rows;
    Connection& conn = *rs.connection;
    const QString table = quoteIdentifier(rs.table);

    if (m_editMode == EditMode::Adding) {
        QStringList names, marks;
        QVector<QVariant> params;
        for (int c = 0; c < fieldCount(); ++c) {
            // Untouched columns are left out; when none was set, the row is inserted with DEFAULT
            // VALUES.
            if (!m_touched[c])
                continue;
            names << quoteIdentifier(rs.columns[c]);
            marks << QStringLiteral("?");
            params << toStored(m_pending[c], rs.kinds[c], rs.columns[c]);
        }
        QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(table, names.join(','), marks.join(','));
        // Begins a transaction only when none is open. An exception before commit() rolls it back
        // in the destructor.
        WriteTransaction tx(conn);
        conn.exec(sql, params);
        const qint64 rowId = conn.lastInsertRowId();
        QVector<QVariant> values = m_pending;
        // A table's own key is the new row id; a row written through a view is
        // found again by the key values that were written.
        const int keyColumn = rs.keyColumns.size() == 1 ? rs.columnIndex(rs.keyColumns[0]) : -1;
        const bool isTableWithRowKey =
            keyColumn >= 0 && !m_touched[keyColumn] && rs.kinds[keyColumn] == ColumnKind::Integer;
        QVector<QVariant> keyParams;
        QString where;
        if (isTableWithRowKey) {
            where = quoteIdentifier(rs.keyColumns[0]) + QStringLiteral(" = ?");
            keyParams << QVariant(rowId);
            values[keyColumn] = QVariant(rowId);
        } else {
            // Without a usable key the row is not read back, and it keeps the values that were
            // written.
            try {
                where = keyCondition(rs, values, keyParams);
            } catch (const AppError&) {
                where.clear();
            }
        }
        if (!where.isEmpty())
            rereadRow(rs, where, keyParams, values);
        tx.commit();
        m_editMode = EditMode::None;
        m_pending.clear();
        m_touched.clear();
        const int rowIndex = rs.appendRow(values); // clones (and this set) add it if it passes
        int p = positionOfBookmark(rowIndex);
        if (p < 0) { // hidden by this set's filter: show it all the same, as it was just added
            m_visible.push_back(rowIndex);
            p = int(m_visible.size()) - 1;
            emit rowInserted(p);
        }
        m_pos = -2; // force the signal
        setPos(p);
        return;
    }

    // Editing an existing row.
    const int rowIndex = m_visible[size_t(m_pos)];
    QVector<QVariant>& original = rs.rows[size_t(rowIndex)].values;
    QStringList sets, checks;
    QVector<QVariant> setParams, checkParams;
    for (int c = 0; c < fieldCount(); ++c) {
        if (!m_touched[c])
            continue;
        // The lock compares against what was read: a deferred picture is fetched
        // and must still be the one whose size and hash were read.
        const QVariant read = rs.resolved(rowIndex, c, original[c]);
        // setValue stamped the picture when the edit began. The bytes now in the database must
        // still have that size and hash, or someone else replaced the picture.
        if (original[c].userType() == qMetaTypeId<DeferredBlob>()) {
            const DeferredBlob marker = original[c].value<DeferredBlob>();
            const QByteArray bytes = read.toByteArray();
            if (!marker.stamped() || read.typeId() != QMetaType::QByteArray ||
                bytes.size() != marker.size ||
                qHashBits(bytes.constData(), size_t(bytes.size())) != marker.hash)
                throw rowChangedError();
        }
        // A column set back to the value it had is neither written nor locked.
        if (sameValue(m_pending[c], read))
            continue;
        sets << quoteIdentifier(rs.columns[c]) + QStringLiteral(" = ?");
        setParams << toStored(m_pending[c], rs.kinds[c], rs.columns[c]);
        // IS rather than =, so that a null that was read matches a null still stored; = NULL is
        // never true.
        checks << quoteIdentifier(rs.columns[c]) + QStringLiteral(" IS ?");
        checkParams << toStored(read, rs.kinds[c], rs.columns[c]);
    }
    // Nothing differs, so the edit ends as if cancelled and no transaction is opened.
    if (sets.isEmpty()) {
        cancelUpdate();
        return;
    }
    QVector<QVariant> keyParams;
    // The row is found by its key as it was read, since the edit may change the key itself.
    const QString where = keyCondition(rs, original, keyParams);
    WriteTransaction tx(conn);
    // Optimistic lock: the row must still hold what was read in the columns we change.
    QVector<QVariant> probeParams = keyParams + checkParams;
    QVariant found =
        conn.scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") +
                        where + QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")),
                    probeParams);
    // No matching row means it was deleted or a locked column no longer holds what was read.
    if (found.toLongLong() == 0)
        throw rowChangedError();
    // The write repeats the lock's condition. The probe locks nothing on a
    // server: another desk may commit a change to the row between the two,
    // and the server tries the condition again on the row as that desk left
    // it. SQLite does not count rows a view's triggers write, hence the
    // count is read for a table only.
    const int changed =
        conn.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where +
                      QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")),
                  setParams + probeParams);
    if (changed == 0 && conn.hasTable(rs.table))
        throw rowChangedError();
    QVector<QVariant> values = m_pending;
    // Re-read by the key as it now stands (the key itself may have changed).
    QVector<QVariant> newKeyParams;
    QString newWhere;
    // If the new key is incomplete (a key column now null), the row is not read back and keeps the
    // written values.
    try {
        newWhere = keyCondition(rs, values, newKeyParams);
    } catch (const AppError&) {
    }
    if (!newWhere.isEmpty())
        rereadRow(rs, newWhere, newKeyParams, values);
    tx.commit();
    // original refers to the shared row, so this writes the saved values into it. rowUpdated then
    // refreshes every connected set and drops the row's kept search text.
    original = values;
    m_editMode = EditMode::None;
    m_pending.clear();
    m_touched.clear();
    emit rs.rowUpdated(rowIndex);
}

void Recordset::deleteCurrent()
{
    requireWritable();
    // Deleting a new row that was never saved just discards it.
    if (m_editMode == EditMode::Adding) {
        cancelUpdate();
        return;
    }
    // A pending edit is discarded, not saved, before deleting.
    if (m_editMode == EditMode::Editing)
        cancelUpdate();
    requireCurrent();
    RecordsetRows& rs = *m_rows;
    rs.settle(); // the row is flagged below
    const int rowIndex = m_visible[size_t(m_pos)];
    QVector<QVariant> keyParams;
    const QString where = keyCondition(rs, rs.rows[size_t(rowIndex)].values, keyParams);
    const QString table = quoteIdentifier(rs.table);
    WriteTransaction tx(*rs.connection);
    // A row that is already gone raises a RowChanged error instead of a DELETE that silently
    // removes nothing.
    if (rs.connection
            ->scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") +
                         where,
                     keyParams)
            .toLongLong() == 0)
        throw AppError(QStringLiteral("The row could not be deleted: it no longer exists."),
                       AppError::Kind::RowChanged);
    rs.connection->exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where,
                        keyParams);
    tx.commit();
    // The row stays in the vector, only flagged, so the indexes other rows use as bookmarks keep
    // their meaning. Connected sets drop it from their visible lists on the signal.
    rs.rows[size_t(rowIndex)].deleted = true;
    emit rs.rowDeleted(rowIndex);
}

Recordset::Snapshot Recordset::snapshot() const
{
    if (!m_rows)
        throw AppError(QStringLiteral("Operation is not allowed when the object is closed."));
    // Copies every held row. While adding, the saved position is the one from before the add.
    return Snapshot{m_rows->rows, m_editMode == EditMode::Adding ? m_posBeforeAdd : m_pos};
}

void Recordset::restore(const Snapshot& snapshot)
{
    if (!m_rows)
        return;
    m_rows->settle();
    // The rows are replaced wholesale. rowsRestored makes each connected set, this one included,
    // drop pending edits and rebuild its visible list.
    m_rows->rows = snapshot.rows;
    emit m_rows->rowsRestored();
    m_pos = -2; // force the signal
    // The position is clamped into 0..size, and the -2 above makes setPos signal even when it is
    // unchanged.
    setPos(std::min(std::max(snapshot.position, 0), int(m_visible.size())));
}

// ------------------------------------------------------------- WriteTransaction

WriteTransaction::WriteTransaction(Connection& conn) : m_conn(conn), m_own(!conn.inTransaction())
{
    // Only the transaction that began the database transaction commits or rolls it back; one
    // opened inside another joins the outer.
    if (m_own)
        m_conn.begin();
}

WriteTransaction::~WriteTransaction()
{
    // Ending without commit rolls back its own transaction and restores each kept set, so the rows
    // in memory match the database again.
    if (m_done)
        return;
    if (m_own)
        m_conn.rollback();
    for (Kept& k : m_kept)
        if (k.set)
            k.set->restore(k.snapshot);
}

void WriteTransaction::keep(Recordset& rs)
{
    // The snapshot is taken now and is used only if the transaction ends without commit().
    m_kept.push_back(Kept{&rs, rs.snapshot()});
}

void WriteTransaction::commit()
{
    if (m_own)
        m_conn.commit();
    m_done = true;
    m_kept.clear();
}

bool Recordset::passes(int rowIndex) const
{
    const auto& row = m_rows->rows[size_t(rowIndex)];
    // Deleted rows never pass. Without a filter every other row passes.
    if (row.deleted)
        return false;
    return !m_filter || m_filter->matches(row.values);
}

void Recordset::rebuildVisible(const std::vector<int>* within)
{
    m_visible.clear();
    if (!m_rows)
        return;
    const int count = int(m_rows->rows.size());
    const auto sought = m_filter ? m_filter->soughtText() : std::nullopt;
    // A needle holding the kept-text separator could match across two cells of the kept string, so
    // such searches go through the filter's own test instead.
    if (sought &&
        std::none_of(sought->needles.begin(), sought->needles.end(), [](const QString& needle) {
            return needle.contains(QChar(KeptSearchText::separator));
        })) {
        // A search: one kept string a row rather than folding each cell.
        KeptSearchText& kept = m_rows->keptSearchText(sought->columns);
        const QStringList& needles = sought->needles;
        // A row is shown when its kept string contains every needle.
        const auto found = [&](int i) {
            if (m_rows->rows[size_t(i)].deleted)
                return false;
            const QStringView text = kept.of(i);
            for (const QString& needle : needles)
                if (!text.contains(needle))
                    return false;
            return true;
        };
        // `within` limits the candidates to the given indexes in their given order; indexes
        // outside the rows are skipped.
        if (within) {
            for (int i : *within)
                if (i >= 0 && i < count && found(i))
                    m_visible.push_back(i);
        } else {
            for (int i = 0; i < count; ++i)
                if (found(i))
                    m_visible.push_back(i);
        }
        return;
    }
    if (within) {
        m_visible.reserve(within->size());
        for (int i : *within)
            if (i >= 0 && i < count && passes(i))
                m_visible.push_back(i);
        return;
    }
    // Without a limit, every row is tested in stored order.
    m_visible.reserve(count);
    for (int i = 0; i < count; ++i)
        if (passes(i))
            m_visible.push_back(i);
}

namespace {

// The indexes of the named columns; empty when one is missing.
std::vector<int> indexesOf(const RecordsetRows& rows, const QStringList& columns)
{
    // If any name is missing the result is empty, and the callers then do nothing.
    std::vector<int> indexes;
    for (const QString& name : columns) {
        const int i = rows.columnIndex(name);
        if (i < 0)
            return {};
        indexes.push_back(i);
    }
    return indexes;
}

} // namespace

void Recordset::prepareSearchInBackground(const QStringList& columns)
{
    if (!m_rows)
        return;
    const std::vector<int> indexes = indexesOf(*m_rows, columns);
    if (!indexes.empty())
        m_rows->makeSearchTextInBackground(indexes);
}

bool Recordset::prepareSearch(const QStringList& columns, int rowsAtMost)
{
    if (!m_rows)
        return false;
    const std::vector<int> indexes = indexesOf(*m_rows, columns);
    if (indexes.empty())
        return false;
    KeptSearchText& kept = m_rows->keptSearchText(indexes);
    // A negative limit builds all search text at once and returns false. Otherwise at most that
    // many rows are built, and makeNext's result is returned.
    if (rowsAtMost < 0) {
        kept.makeAll();
        return false;
    }
    return kept.makeNext(rowsAtMost);
}

void Recordset::setFilter(const QString& expression)
{
    applyFilter(expression, nullptr);
}

void Recordset::setFilterWithin(const QString& expression, const std::vector<int>& within)
{
    applyFilter(expression, &within);
}

void Recordset::applyFilter(const QString& expression, const std::vector<int>* within)
{
    if (!m_rows)
        throw AppError(QStringLiteral("Operation is not allowed when the object is closed."));
    // A pending edit is saved before the visible rows change under it.
    commitPendingIfAny();
    std::unique_ptr<FilterExpression> parsed;
    // A blank expression clears the filter. If parsing throws, m_filter and the visible list stay
    // as they were, because the assignment comes after.
    if (!expression.trimmed().isEmpty())
        parsed = std::make_unique<FilterExpression>(expression, m_rows->columns);
    m_filter = std::move(parsed);
    m_filterText = m_filter ? expression : QString();
    // Without a filter `within` is ignored and every row that is not deleted is shown.
    rebuildVisible(m_filter ? within : nullptr);
    // After any filter change the position returns to the first shown row.
    m_pos = 0;
    emit reset();
    emit currentChanged(m_pos);
}

} // namespace corvane
