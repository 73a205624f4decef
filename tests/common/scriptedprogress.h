#pragma once

#include "progress.h"

#include <QList>

namespace corvane::test {

// Progress that records what the work tells it, and cancels at the
// `calls`-th step that has reached `fraction` of the total (never when
// `fraction` is negative): a user pressing Cancel at that point.
class ScriptedProgress : public Progress {
public:
    explicit ScriptedProgress(double fraction = -1, int calls = 1)
        : m_fraction(fraction), m_calls(calls)
    {
    }
    void begin(const QString&, qint64 total) override
    {
        ++begun;
        this->total = total;
    }
    bool step(qint64 done) override
    {
        steps << done;
        if (m_fraction < 0 || cancelled || done < m_fraction * total)
            return true;
        cancelled = --m_calls == 0;
        return !cancelled;
    }
    void end() override { ++ended; }

    int begun = 0;
    int ended = 0;
    qint64 total = 0;
    QList<qint64> steps;
    bool cancelled = false;

private:
    double m_fraction;
    int m_calls;
};

} // namespace corvane::test
