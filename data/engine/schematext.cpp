/*
 * Registers the engines' schema resource and cuts a named section out of a schema's text.
 */
#include "schematext.h"

#include "apperror.h"

// Q_INIT_RESOURCE must be used outside a namespace.
static void initEngineResource()
{
    Q_INIT_RESOURCE(engine);
}

namespace corvane {

void loadSchemaResource()
{
    initEngineResource();
}

QString sectionOf(const QString& all, const QString& name)
{
    const QString begin = QStringLiteral("-- BEGIN ") + name + QLatin1Char('\n');
    const QString end = QStringLiteral("-- END ") + name + QLatin1Char('\n');
    const qsizetype from = all.indexOf(begin);
    const qsizetype to = all.indexOf(end);
    // Each marker includes its newline, so "-- BEGIN X" does not match "-- BEGIN X Y"; a missing
    // end, or an end before the begin, throws.
    if (from < 0 || to < from)
        throw AppError(QStringLiteral("The definition of '%1' is missing.").arg(name));
    return all.mid(from + begin.size(), to - from - begin.size());
}

} // namespace corvane
