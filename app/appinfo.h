#pragma once

#include <QString>

namespace corvane::appinfo {

// The product's fixed facts, kept in one place.
inline QString productName()
{
    return QStringLiteral("Corvane");
}
inline QString companyName()
{
    return QStringLiteral("Brevant");
}
inline QString supportEmail()
{
    return QStringLiteral("support@brevant.com");
}
inline QString homePageUrl()
{
    return QStringLiteral("https://www.brevant.com/corvane");
}
// The location prefix of the standard error message; it names the build the
// support desk reads screenshots against.
inline QString errorLocationPrefix()
{
    return QStringLiteral("Tessivar2021/08/31.");
}

} // namespace corvane::appinfo
