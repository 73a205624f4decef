#include "readingorder.h"

#include "connection.h"
#include "recordset.h"

#include <QLocale>
#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <unicode/ucol.h>

namespace corvane {

namespace {

// ------------------------------------------------------------------ collators

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// ICU is used directly, as QCollator uses it underneath: QCollator under the C
// locale (the only one some machines have) compares code points, and its sort
// keys cannot be laid out in one buffer, which a list of 100,000 names needs.

// The ICU locale id: the user's locale, or "" (Unicode's root rules, which
// English uses too) where the user's locale is C, whose rules are the code
// points of the characters and would sort Émile after Zoë again.
QByteArray icuLocaleId()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QByteArray();
    return locale.bcp47Name().toLatin1(); // as QCollator passes it to ICU
}

CollatorPtr openCollator(const QByteArray& id, UColAttributeValue strength)
{
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr c(ucol_open(id.constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(c.get(), UCOL_STRENGTH, strength, &status);
    ucol_setAttribute(c.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status))
        return nullptr;
    return c;
}

// One collator that ignores letter case (its sort keys order the rows) and
// one that does not (it only orders names that differ in case alone), opened
// again when the locale changes.
struct Collators {
    QByteArray id;
    CollatorPtr caseBlind;
    CollatorPtr caseTie;
};

const Collators* collators()
{
    static Collators c;
    const QByteArray id = icuLocaleId();
    if (!c.caseBlind || !c.caseTie || c.id != id) {
        c.id = id;
        c.caseBlind = openCollator(id, UCOL_SECONDARY);
        c.caseTie = openCollator(id, UCOL_TERTIARY);
    }
    return c.caseBlind && c.caseTie ? &c : nullptr;
}

// ------------------------------------------------------------------ the sort

const UChar* utf16(const QString& s)
{
    return reinterpret_cast<const UChar*>(s.utf16());
}

struct SortColumn {
    int index;
    bool descending;
};

// The order of rows by their columns. Rows arrive in the order SQLite gave
// them by the same columns, which is nearly this one: SQLite's NOCASE differs
// only where a text has letters beyond ASCII (accents, Ł, Ö), punctuation that
// Unicode ranks otherwise, or numbers. So one pass keeps the rows already in
// order and sets the others aside; only those get sort keys, and the two runs
// are merged. A list of names then costs about two comparisons a row, many of
// them between equal texts, which need no collator.
class RowOrder {
public:
    RowOrder(const RecordsetRows& rows, std::vector<SortColumn> columns, const Collators& collators)
        : m_rows(rows), m_columns(std::move(columns)), m_collators(collators),
          m_count(rows.rows.size())
    {
        const int id = rows.columnIndex(QStringLiteral("ID"));
        if (id >= 0 && rows.kinds[id] == ColumnKind::Integer) {
            m_ids.reserve(m_count);
            for (const RecordsetRows::Row& row : rows.rows) {
                const QVariant& v = row.values[id];
                m_ids.push_back(v.isValid() && !v.isNull() ? v.toLongLong()
                                                           : std::numeric_limits<qint64>::min());
            }
        } else {
            for (int c = 0; c < rows.columns.size(); ++c)
                if (std::none_of(m_columns.begin(), m_columns.end(),
                                 [c](const SortColumn& s) { return s.index == c; }))
                    m_others.push_back(c);
        }
        // The texts are looked at in place; a number in a text column is
        // converted once.
        m_texts.reserve(m_count * m_columns.size());
        for (const RecordsetRows::Row& row : rows.rows)
            for (const SortColumn& column : m_columns) {
                const QVariant& v = row.values[column.index];
                if (v.typeId() == QMetaType::QString) {
                    m_texts.push_back(static_cast<const QString*>(v.constData()));
                } else if (v.isValid()) {
                    m_converted.push_back(v.toString());
                    m_texts.push_back(&m_converted.back());
                } else {
                    m_texts.push_back(nullptr);
                }
            }
    }

    std::vector<int> sorted() const
    {
        const int n = int(m_count);
        std::vector<int> kept, aside;
        kept.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            if (kept.empty() || compare(kept.back(), i) <= 0)
                kept.push_back(i);
            else
                aside.push_back(i);
        }
        if (aside.empty())
            return kept;
        sortByKeys(aside, 0, aside.size(), 0);
        // Rows equal in everything keep the order in which they came. Runs
        // of rows with equal texts reuse the last comparison of the texts.
        std::vector<int> merged;
        merged.reserve(size_t(n));
        size_t a = 0, b = 0;
        int lastKept = -1, lastAside = -1, lastTexts = 0;
        while (a < kept.size() && b < aside.size()) {
            if (lastKept < 0 || !sameRow(kept[a], lastKept) || !sameRow(aside[b], lastAside)) {
                lastKept = kept[a];
                lastAside = aside[b];
                lastTexts = compareTexts(lastKept, lastAside);
            }
            const int r = lastTexts != 0 ? lastTexts : tieBreak(kept[a], aside[b]);
            merged.push_back(r < 0 || (r == 0 && kept[a] < aside[b]) ? kept[a++] : aside[b++]);
        }
        merged.insert(merged.end(), kept.begin() + qsizetype(a), kept.end());
        merged.insert(merged.end(), aside.begin() + qsizetype(b), aside.end());
        return merged;
    }

private:
    const QString* text(int row, size_t term) const
    {
        return m_texts[size_t(row) * m_columns.size() + term];
    }

    bool same(int a, int b, size_t term) const
    {
        const QString* ta = text(a, term);
        const QString* tb = text(b, term);
        // Repeated short texts share their data (see the loader's text cache).
        return ta == tb ||
               (ta && tb &&
                ((ta->constData() == tb->constData() && ta->size() == tb->size()) || *ta == *tb));
    }

    bool sameRow(int a, int b) const
    {
        for (size_t term = 0; term < m_columns.size(); ++term)
            if (!same(a, b, term))
                return false;
        return true;
    }

    static int collate(UCollator* collator, const QString& a, const QString& b)
    {
        return ucol_strcoll(collator, utf16(a), int32_t(a.size()), utf16(b), int32_t(b.size()));
    }

    // <0, 0 or >0: by the texts, then as tieBreak orders them.
    int compare(int a, int b) const
    {
        const int r = compareTexts(a, b);
        return r != 0 ? r : tieBreak(a, b);
    }

    // Rows whose texts are equal come in the order of their ID where they
    // have one, otherwise of their other columns (by code points, a null
    // first): never in the order an engine happened to read them, which a
    // server and a file give differently.
    int tieBreak(int a, int b) const
    {
        if (!m_ids.empty()) {
            const qint64 ia = m_ids[size_t(a)], ib = m_ids[size_t(b)];
            return ia < ib ? -1 : ia > ib ? 1 : 0;
        }
        for (int c : m_others) {
            const QVariant& va = m_rows.rows[size_t(a)].values[c];
            const QVariant& vb = m_rows.rows[size_t(b)].values[c];
            const bool na = !va.isValid() || va.isNull(), nb = !vb.isValid() || vb.isNull();
            if (na || nb) {
                if (na != nb)
                    return na ? -1 : 1;
                continue;
            }
            const int r = va.toString().compare(vb.toString());
            if (r != 0)
                return r < 0 ? -1 : 1;
        }
        return 0;
    }

    // <0, 0 or >0: column by column without regard to letter case (a null
    // first in an ascending column), then, for rows equal that way, by letter
    // case (lower case first).
    int compareTexts(int a, int b) const
    {
        bool caseOnly = false;
        for (size_t term = 0; term < m_columns.size(); ++term) {
            if (same(a, b, term))
                continue;
            const QString* ta = text(a, term);
            const QString* tb = text(b, term);
            const int r = !ta || !tb ? int(bool(ta)) - int(bool(tb))
                                     : collate(m_collators.caseBlind.get(), *ta, *tb);
            if (r != 0)
                return m_columns[term].descending ? -r : r;
            caseOnly = true;
        }
        if (!caseOnly)
            return 0;
        for (size_t term = 0; term < m_columns.size(); ++term) {
            if (same(a, b, term))
                continue;
            const int r = collate(m_collators.caseTie.get(), *text(a, term), *text(b, term));
            if (r != 0)
                return m_columns[term].descending ? -r : r;
        }
        return 0;
    }

    // Sorts `order` (row indexes, in the order they came) from the column
    // `term` on by sort keys, stably. The keys of a column are made only for
    // the rows that tie on every column before it.
    void sortByKeys(std::vector<int>& order, size_t begin, size_t end, size_t term) const
    {
        if (end - begin < 2)
            return;
        if (term == m_columns.size()) {
            // Equal but perhaps for letter case: by case, then as tieBreak
            // orders them.
            std::stable_sort(order.begin() + qsizetype(begin), order.begin() + qsizetype(end),
                             [&](int a, int b) { return compare(a, b) < 0; });
            return;
        }
        if (std::all_of(order.begin() + qsizetype(begin) + 1, order.begin() + qsizetype(end),
                        [&](int row) { return same(row, order[begin], term); })) {
            sortByKeys(order, begin, end, term + 1);
            return;
        }
        struct Item {
            int row;
            bool null;
            size_t offset;
            size_t length;
        };
        UCollator* collator = m_collators.caseBlind.get();
        std::vector<Item> items;
        items.reserve(end - begin);
        std::vector<uint8_t> keys;
        keys.reserve((end - begin) * 32);
        const QString* previous = nullptr;
        for (size_t k = begin; k < end; ++k) {
            const QString* t = text(order[k], term);
            if (!t) {
                items.push_back({order[k], true, 0, 0});
                continue;
            }
            // Equal names tend to come together: one key serves them all.
            if (previous && (t == previous || *t == *previous) && !items.back().null) {
                items.push_back({order[k], false, items.back().offset, items.back().length});
                continue;
            }
            previous = t;
            const size_t offset = keys.size();
            size_t room = size_t(t->size()) * 4 + 16;
            keys.resize(offset + room);
            int32_t length = ucol_getSortKey(collator, utf16(*t), int32_t(t->size()),
                                             keys.data() + offset, int32_t(room));
            if (size_t(length) > room) {
                room = size_t(length);
                keys.resize(offset + room);
                length = ucol_getSortKey(collator, utf16(*t), int32_t(t->size()),
                                         keys.data() + offset, int32_t(room));
            }
            keys.resize(offset + size_t(length));
            items.push_back({order[k], false, offset, size_t(length)});
        }
        const uint8_t* base = keys.data();
        // <0, 0, >0; ascending, a null before any text.
        auto ascending = [base](const Item& a, const Item& b) {
            if (a.null || b.null)
                return int(b.null) - int(a.null);
            const int r =
                std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
            return r != 0 ? r : (a.length < b.length ? -1 : a.length > b.length ? 1 : 0);
        };
        const bool descending = m_columns[term].descending;
        auto itemCompare = [&](const Item& a, const Item& b) {
            return descending ? ascending(b, a) : ascending(a, b);
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](const Item& a, const Item& b) { return itemCompare(a, b) < 0; });
        for (size_t k = 0; k < items.size(); ++k)
            order[begin + k] = items[k].row;
        for (size_t from = 0; from < items.size();) {
            size_t to = from + 1;
            while (to < items.size() && itemCompare(items[from], items[to]) == 0)
                ++to;
            sortByKeys(order, begin + from, begin + to, term + 1);
            from = to;
        }
    }

    const RecordsetRows& m_rows;
    const std::vector<SortColumn> m_columns;
    const Collators& m_collators;
    const size_t m_count;
    std::vector<const QString*> m_texts; // m_count rows of one text a column; null for null
    std::deque<QString> m_converted;     // stable addresses
    std::vector<qint64> m_ids;           // each row's ID, when the rows have one
    std::vector<int> m_others;           // otherwise the columns not ordered by
};

} // namespace

OrderTerms readingOrderTerms(Connection& conn, const QString& sql, const QString& sourceTable)
{
    const std::optional<OrderTerms> own = orderByClause(sql);
    if (own)
        return *own;
    if (sourceTable.isEmpty())
        return {};
    const QVariant view = conn.viewDefinition(sourceTable);
    if (!view.isValid())
        return {};
    return trailingOrderTerms(view.toString());
}

QString collationLocaleName()
{
    const QByteArray id = icuLocaleId();
    return id.isEmpty() ? QStringLiteral("root") : QString::fromLatin1(id);
}

bool sortRowsByCollation(RecordsetRows& rows, const OrderTerms& terms)
{
    std::vector<SortColumn> columns;
    for (const OrderTerm& term : terms) {
        const int i = rows.columnIndex(term.column);
        if (i < 0 || rows.kinds[i] != ColumnKind::Text)
            return false;
        columns.push_back({i, term.descending});
    }
    if (columns.empty())
        return false;
    const Collators* c = collators();
    if (!c)
        return false;
    rows.settle(); // the rows move below
    const std::vector<int> order = RowOrder(rows, std::move(columns), *c).sorted();
    // The rows move into place cycle by cycle: no second vector of 100,000
    // rows to allocate and fault in while the list loads.
    std::vector<bool> placed(order.size());
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        RecordsetRows::Row held = std::move(rows.rows[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = size_t(order[at]);
            if (from == start) {
                rows.rows[at] = std::move(held);
                break;
            }
            rows.rows[at] = std::move(rows.rows[from]);
            at = from;
        }
    }
    return true;
}

} // namespace corvane
