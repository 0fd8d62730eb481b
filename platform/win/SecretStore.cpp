#include "platform/win/SecretStore.h"

#include "platform/win/detail/ModalScope.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <memory>
#include <mutex>

namespace kavo {
namespace {

const QString kService = QStringLiteral("KavoVideoMonitor");

// Runs a keychain job to its end; its error code.
QKeychain::Error RunJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // The operator's clicks wait: the dialog that asked must not be re-entered.
    const win::detail::CModalScope open;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

// The desktop keyring. Whether one runs is asked once, by reading a key that
// is never written: "not found" means a keyring answered.
class CDesktopKeyring : public ISecretStore
{
public:
    bool Available() override
    {
        std::call_once(m_probed, [this] {
            if (!QCoreApplication::instance())
                return;
            QKeychain::ReadPasswordJob job(kService);
            job.setKey(QStringLiteral("probe"));
            const QKeychain::Error error = RunJob(job);
            m_available = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
        });
        return m_available;
    }

    bool Read(const std::string& key, std::string* secret) override
    {
        if (!Available())
            return false;
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(QString::fromStdString(key));
        if (RunJob(job) != QKeychain::NoError)
            return false;
        *secret = job.textData().toStdString();
        return true;
    }

    bool Write(const std::string& key, const std::string& secret) override
    {
        if (!Available())
            return false;
        QKeychain::WritePasswordJob job(kService);
        job.setKey(QString::fromStdString(key));
        job.setTextData(QString::fromStdString(secret));
        return RunJob(job) == QKeychain::NoError;
    }

    bool Remove(const std::string& key) override
    {
        if (!Available())
            return false;
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(QString::fromStdString(key));
        const QKeychain::Error error = RunJob(job);
        return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    }

private:
    std::once_flag m_probed;
    bool m_available = false;
};

CDesktopKeyring& DesktopKeyring()
{
    static CDesktopKeyring keyring;
    return keyring;
}

std::atomic<ISecretStore*> g_installed{nullptr};

} // namespace

ISecretStore* CSecretStore::Install(ISecretStore* store)
{
    return g_installed.exchange(store);
}

ISecretStore& CSecretStore::Current()
{
    ISecretStore* store = g_installed.load();
    return store ? *store : DesktopKeyring();
}

} // namespace kavo
