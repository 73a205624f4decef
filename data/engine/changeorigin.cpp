#include "changeorigin.h"

#include <QList>
#include <QPair>

namespace corvane::history {

namespace {

// Windows may close out of order (a modeless one), so each scope removes its
// own entry rather than the last.
QList<QPair<const Origin*, QString>>& origins()
{
    static QList<QPair<const Origin*, QString>> stack;
    return stack;
}

} // namespace

Origin::Origin(const QString& what)
{
    origins().push_back(qMakePair(this, what));
}

Origin::~Origin()
{
    auto& stack = origins();
    for (qsizetype i = stack.size() - 1; i >= 0; --i)
        if (stack[i].first == this) {
            stack.removeAt(i);
            break;
        }
}

QString Origin::current()
{
    return origins().isEmpty() ? QStringLiteral("Corvane") : origins().constLast().second;
}

} // namespace corvane::history
