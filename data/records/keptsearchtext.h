#pragma once

#include <QStringView>
#include <vector>

namespace corvane {

class RecordsetRows;

// The folded text of some columns of every row, kept beside the rows. A
// search over those columns then reads one string a row instead of folding
// every cell again at each keystroke. A row's text is made when first asked
// for, and made again after the row changes. The texts sit end to end in one
// buffer: a hundred thousand rows cost a few allocations, not a hundred
// thousand.
class KeptSearchText {
public:
    // Between the columns' texts: no search text holds it, so nothing is found
    // across two cells.
    static constexpr char16_t separator = u'\uFFFF';

    KeptSearchText(const RecordsetRows& rows, std::vector<int> columns);

    const std::vector<int>& columns() const { return m_columns; }
    // Valid until the next call.
    QStringView of(int rowIndex);
    // Makes the text of every row not made yet.
    void makeAll();
    // Makes the texts of up to `count` more rows, from where the last call
    // stopped; false once every row's text is made. Work done a slice at a
    // time keeps a window answering while it is done.
    bool makeNext(int count);
    void forget(int rowIndex);
    void forgetAll();
    // The bytes the kept texts take, for the benchmark.
    qint64 bytes() const;

private:
    struct Span {
        qsizetype at = 0;
        qsizetype length = -1; // -1: not made yet
    };
    void compact();

    const RecordsetRows& m_rows;
    std::vector<int> m_columns;
    std::vector<char16_t> m_buffer;
    std::vector<Span> m_spans;
    qsizetype m_stale = 0; // buffer units no span points at any more
    int m_next = 0;        // the first row makeNext has not passed yet
};

} // namespace corvane
