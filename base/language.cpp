/*
 * Works out which shipped language to use and applies it. choose stores or clears the "Language"
 * setting and chosen reads it back. effective takes the stored code if it is shipped, else the
 * first system interface language whose base code is shipped, else "en". apply sets the default
 * locale and installs translators parented to the application.
 */
#include "language.h"

#include "settingsstore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this wrapper at file scope.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(translations);
}

namespace corvane::language {

namespace {
const QString kSetting = QStringLiteral("Language");
} // namespace

QVector<Language> shipped()
{
    return {{QStringLiteral("en"), QStringLiteral("English")},
            {QStringLiteral("fr"), QStringLiteral("Français")},
            {QStringLiteral("de"), QStringLiteral("Deutsch")},
            {QStringLiteral("es"), QStringLiteral("Español")},
            {QStringLiteral("ar"), QStringLiteral("العربية")}};
}

QString chosen()
{
    return settingsStore()->value(kSetting).toString();
}

void choose(const QString& code)
{
    auto settings = settingsStore();
    if (code.isEmpty())
        settings->remove(kSetting);
    else
        settings->setValue(kSetting, code);
}

QString effective()
{
    const auto isShipped = [](const QString& code) {
        for (const Language& l : shipped())
            if (l.code == code)
                return true;
        return false;
    };
    if (const QString c = chosen(); isShipped(c))
        return c;
    // QLocale::system() follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
    for (const QString& ui : QLocale::system().uiLanguages()) {
        // Only the part before the first hyphen is compared, so "fr-CA" matches the shipped "fr".
        const QString code = ui.section(QLatin1Char('-'), 0, 0).toLower();
        if (isShipped(code))
            return code;
    }
    return QStringLiteral("en");
}

void apply(QCoreApplication& app)
{
    initTranslationResources();
    const QString code = effective();
    // Dates, numbers and money as the language's own country writes them,
    // unless the system names a country for the same language.
    const QLocale system = QLocale::system();
    // With code "fr", a system locale fr_CA is kept, but with en_US the locale becomes
    // QLocale("fr").
    const QLocale locale = system.language() == QLocale(code).language() ? system : QLocale(code);
    QLocale::setDefault(locale);
    // The locale above is still set for English; only the translators are skipped.
    if (code == QLatin1String("en"))
        return;
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/translations/corvane_%1.qm").arg(code)))
        QCoreApplication::installTranslator(own);
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

} // namespace corvane::language
