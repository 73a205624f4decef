#include "keptsearchtext.h"

#include "filterexpression.h"
#include "recordset.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace corvane {

namespace {

// The buffer of a large list is tens of megabytes, written once from end to
// end: in pages of 2 MB where the system gives them on request, it is
// faulted in a few dozen times rather than some ten thousand, which was most
// of the time its making took. Elsewhere nothing changes.
void askForLargePages(const void* data, size_t bytes)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t large = std::uintptr_t(2) << 20;
    const std::uintptr_t begin =
        (reinterpret_cast<std::uintptr_t>(data) + large - 1) & ~(large - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(large - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace

KeptSearchText::KeptSearchText(const RecordsetRows& rows, std::vector<int> columns)
    : m_rows(rows), m_columns(std::move(columns))
{
}

QStringView KeptSearchText::of(int rowIndex)
{
    const size_t i = size_t(rowIndex);
    if (i >= m_spans.size())
        m_spans.resize(m_rows.rows.size());
    Span& span = m_spans[i];
    if (span.length < 0) {
        const QVector<QVariant>& values = m_rows.rows[i].values;
        span.at = qsizetype(m_buffer.size());
        for (int column : m_columns) {
            if (column < values.size())
                appendFoldedText(values[column], m_buffer);
            m_buffer.push_back(separator);
        }
        span.length = qsizetype(m_buffer.size()) - span.at;
    }
    return QStringView(m_buffer.data() + span.at, span.length);
}

void KeptSearchText::makeAll()
{
    while (makeNext(std::numeric_limits<int>::max())) {
    }
}

bool KeptSearchText::makeNext(int count)
{
    const int total = int(m_rows.rows.size());
    if (m_next == 0 && m_buffer.empty()) {
        // The first rows tell how much the rest will need, so the buffer is
        // allocated about once rather than doubled a dozen times.
        const int sample = std::min(total, 256);
        for (int i = 0; i < sample; ++i)
            of(i);
        if (sample > 0) {
            m_buffer.reserve(size_t(double(m_buffer.size()) / sample * total * 1.1));
            askForLargePages(m_buffer.data(), m_buffer.capacity() * sizeof(char16_t));
        }
        m_next = sample;
    }
    const int end = total - m_next > count ? m_next + count : total;
    for (; m_next < end; ++m_next)
        of(m_next);
    return m_next < total;
}

void KeptSearchText::forget(int rowIndex)
{
    if (size_t(rowIndex) >= m_spans.size() || m_spans[size_t(rowIndex)].length < 0)
        return;
    m_stale += m_spans[size_t(rowIndex)].length;
    m_spans[size_t(rowIndex)] = Span{};
    // Rows edited one by one leave their old texts behind; once they are
    // most of the buffer, the rest moves together.
    if (m_stale > qsizetype(m_buffer.size()) / 2)
        compact();
}

void KeptSearchText::compact()
{
    std::vector<char16_t> kept;
    kept.reserve(m_buffer.size() - size_t(m_stale));
    for (Span& span : m_spans) {
        if (span.length < 0)
            continue;
        const qsizetype at = qsizetype(kept.size());
        kept.insert(kept.end(), m_buffer.begin() + span.at,
                    m_buffer.begin() + span.at + span.length);
        span.at = at;
    }
    m_buffer = std::move(kept);
    m_stale = 0;
}

void KeptSearchText::forgetAll()
{
    m_next = 0;
    m_buffer = {};
    m_spans = {};
    m_stale = 0;
}

qint64 KeptSearchText::bytes() const
{
    return qint64(m_buffer.capacity() * sizeof(char16_t) + m_spans.capacity() * sizeof(Span));
}

} // namespace corvane
