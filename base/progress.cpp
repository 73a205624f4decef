/*
 * Supplies one shared, do-nothing Progress whose step always answers true, so work given it is
 * never cancelled.
 */
#include "progress.h"

namespace corvane {

namespace {

class SilentProgress final : public Progress {
public:
    void begin(const QString&, qint64) override {}
    bool step(qint64) override { return true; }
    void end() override {}
};

} // namespace

Progress& noProgress()
{
    static SilentProgress silent;
    return silent;
}

} // namespace corvane
