/*
 * Keeps the read-only state in one process-wide flag, false until setRegisterReadOnly changes it.
 * refuseChangeWhenReadOnly reads it and shows the shared message.
 */
#include "readonlyregister.h"

#include "interaction.h"

namespace corvane {

namespace {
bool g_readOnly = false;
}

bool registerIsReadOnly()
{
    return g_readOnly;
}

void setRegisterReadOnly(bool readOnly)
{
    g_readOnly = readOnly;
}

QString readOnlyChangeMessage()
{
    return QStringLiteral("The register is open for reading only, so it cannot be changed. "
                          "Nothing was changed.");
}

bool refuseChangeWhenReadOnly()
{
    if (!g_readOnly)
        return false;
    showNotice(readOnlyChangeMessage());
    return true;
}

} // namespace corvane
