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
// The version of this build, from the project's version.
QString version();
// What the About box says about the terms of use.
inline QString licence()
{
    return QStringLiteral("Corvane is licensed to its owner by Brevant under the licence that "
                          "came with this copy. It is built with Qt (LGPL 3) and SQLite (public "
                          "domain).");
}

} // namespace corvane::appinfo
