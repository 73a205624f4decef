#include "checkedbackup.h"

#include "backupcrypt.h"
#include "backupimage.h"
#include "sqlitefile.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace corvane::safekeeping {

namespace {

// The backups held now, by absolute path: one window asks at a time, but a
// restore may run on another thread than the check.
QMutex g_heldGuard;
QHash<QString, CheckedBackup*> g_held;

} // namespace

CheckedBackup::CheckedBackup(const QString& path, const QByteArray& passphrase)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    if (!isEncryptedBackup(path)) {
        m_verdict = checkBackup(path, passphrase, &m_counts);
        return;
    }
    std::unique_ptr<SqliteFile> db = openCheckedBackup(path, passphrase, &m_verdict);
    if (!db)
        return;
    m_counts = db->counts();
    m_held = std::move(db);
    const QMutexLocker guard(&g_heldGuard);
    g_held.insert(m_path, this);
}

CheckedBackup::~CheckedBackup()
{
    const QMutexLocker guard(&g_heldGuard);
    if (g_held.value(m_path) == this)
        g_held.remove(m_path);
}

std::unique_ptr<SqliteFile> CheckedBackup::take(const QString& path)
{
    const QMutexLocker guard(&g_heldGuard);
    CheckedBackup* checked = g_held.take(QFileInfo(path).absoluteFilePath());
    return checked ? std::move(checked->m_held) : nullptr;
}

} // namespace corvane::safekeeping
