#pragma once

// Secrets kept out of the settings file (a mail password, a backup
// passphrase): in the desktop's keyring, reached through QtKeychain, where
// one runs; otherwise in this process's memory for the run only, so that
// they are asked once per run. Never written anywhere in the clear.

#include <QString>

namespace corvane::secrets {

// Keeps `secret` under `service` and `key`: in the keyring when one answers,
// and in memory for the run either way. False when only memory holds it.
bool store(const QString& service, const QString& key, const QString& secret);

// Keeps it in memory for the run only (a secret typed when asked).
void remember(const QString& service, const QString& key, const QString& secret);

// Forgets it, in the keyring and in memory.
void forget(const QString& service, const QString& key);

// The secret from memory, else from the keyring; empty when unknown.
QString find(const QString& service, const QString& key);

} // namespace corvane::secrets
