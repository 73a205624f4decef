/*
 * Reports failures and sets apart those that are no fault of the program. Each AppError of kind
 * ReadOnly, Damaged or NotAllowed records its description in a process-wide table, because the
 * reporting functions receive only a description string. reportError looks the description up
 * there to show a plain notice, pass it to the installed damage handler, or fall back to the
 * standard message box. ErrorTrap runs numbered steps and reports any exception through
 * reportError; after a refusal or damage, it skips every later step.
 */
#include "apperror.h"

#include "appinfo.h"
#include "interaction.h"
#include "readonlyregister.h"

#include <QHash>

namespace corvane {

namespace {
// The descriptions that read-only refusals and damage carried; the windows
// report a failure by its description alone, and these are not the
// program's faults: they are told plainly.
QHash<QString, AppError::Kind>& plainDescriptions()
{
    // Only inserted into in the code shown; the same text constructed again with another of these
    // kinds overwrites the recorded kind.
    static QHash<QString, AppError::Kind> texts;
    return texts;
}

bool carries(const QString& description, AppError::Kind kind)
{
    const auto found = plainDescriptions().constFind(description);
    // A match needs both the text and the recorded kind, so a description recorded as Damaged does
    // not count as ReadOnly.
    return found != plainDescriptions().constEnd() && *found == kind;
}

bool isReadOnlyRefusal(const QString& description)
{
    return carries(description, AppError::Kind::ReadOnly);
}

std::function<bool(const QString&)> g_damageHandler;

// True when the damage handler dealt with it.
bool handledAsDamage(const QString& description)
{
    if (!g_damageHandler || !carries(description, AppError::Kind::Damaged))
        return false;
    // The handler may be taken away while it runs: it runs as a copy.
    const auto handler = g_damageHandler;
    return handler(description);
}
} // namespace

AppError::AppError(QString description, Kind kind)
    : m_description(std::move(description)), m_kind(kind),
      m_utf8(m_description.toUtf8().toStdString())
{
    if (kind == Kind::ReadOnly || kind == Kind::Damaged || kind == Kind::NotAllowed)
        plainDescriptions().insert(m_description, kind);
}

QString describe(const std::exception& e)
{
    // An AppError gives its QString directly; any other exception is read as UTF-8 from what().
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return app->description();
    return QString::fromUtf8(e.what());
}

QString formatErrorMessage(const QString& description, const QString& module,
                           const QString& procedure, int line)
{
    return description + QStringLiteral("\r\nin ") + appinfo::errorLocationPrefix() + module +
           QLatin1Char('.') + procedure + QStringLiteral(" at line ") + QString::number(line) +
           QStringLiteral("\r\n\r\nPlease email screenshot of this message to ") +
           appinfo::supportEmail();
}

void reportError(const QString& description, const QString& module, const QString& procedure,
                 int line)
{
    // Order matters. Read-only refusals show the fixed read-only message whatever their wording,
    // and role refusals show their own description. Only after those is damage offered to the
    // handler, and a handler returning false falls through to the message box.
    if (isReadOnlyRefusal(description)) {
        showNotice(readOnlyChangeMessage());
        return;
    }
    if (carries(description, AppError::Kind::NotAllowed)) {
        showNotice(description);
        return;
    }
    if (handledAsDamage(description))
        return;
    interaction().messageBox(formatErrorMessage(description, module, procedure, line),
                             QStringLiteral("Application Error"), MsgButtons::Ok, MsgIcon::Warning);
}

void setDamageHandler(std::function<bool(const QString& description)> handler)
{
    g_damageHandler = std::move(handler);
}

ErrorTrap::ErrorTrap(QString module, QString procedure)
    : m_module(std::move(module)), m_procedure(std::move(procedure))
{
}

bool ErrorTrap::step(const std::function<void()>& body)
{
    return stepAt(m_line, body);
}

bool ErrorTrap::stepAt(int line, const std::function<void()>& body)
{
    m_line = line + 2;
    // Once refused, every later step returns false without running.
    if (m_refused)
        return false;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        m_failed = true;
        const QString description = describe(e);
        // m_failed marks any failure, but only these three kinds also stop the procedure.
        m_refused = isReadOnlyRefusal(description) ||
                    carries(description, AppError::Kind::Damaged) ||
                    carries(description, AppError::Kind::NotAllowed);
        // The step's own number is reported, not m_line, which already points past it.
        reportError(description, m_module, m_procedure, line);
    }
    return false;
}

} // namespace corvane
