#pragma once

#include "mailsettings.h"

#include <QString>

namespace corvane::mail {

// What the server is logged in with.
struct Credentials {
    enum class Kind { None, Password, OAuth2Token };
    Kind kind = Kind::None;
    QString user;
    QString secret;
};

// The account's secret, kept out of the settings file: in the desktop's
// keyring where one runs, otherwise in this process's memory for the run;
// or, with a password command, an OAuth2 token the command prints each time.
class MailSecret {
public:
    // Stores the password for the account: in the keyring when one answers,
    // and in memory for the run either way. False when only memory holds it.
    static bool store(const MailSettings& account, const QString& password);
    // Forgets it, in the keyring and in memory.
    static void forget(const MailSettings& account);
    // Whether a password is known (memory or keyring) without asking anyone.
    static bool isKnown(const MailSettings& account);

    // What to log in with: the password command's token, the password
    // known, or none (no user set). Throws AppError when the password
    // command fails or the password is unknown; its text never holds the
    // secret or what the command printed.
    static Credentials credentialsFor(const MailSettings& account);
};

} // namespace corvane::mail
