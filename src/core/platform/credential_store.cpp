#include "core/platform/credential_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One entry per user account of the operating system: the client remembers one login at a time.
constexpr auto kService = "КВИЛМО-2";
constexpr auto kEntry = "remembered_password";

// Sets up a job of the system keychain that never stores in the clear when no secret service is running.
template <typename Job> std::unique_ptr<Job> keychainJob()
{
    auto *job = new Job(QString::fromUtf8(kService));
    job->setKey(QString::fromLatin1(kEntry));
    job->setInsecureFallback(false);
    job->setAutoDelete(false);
    return std::unique_ptr<Job>(job);
}

// Starts the job and waits until it has reported.
QCoro::Task<bool> run(QKeychain::Job &job)
{
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error() == QKeychain::NoError;
}

class SystemKeychain final : public CredentialStore
{
public:
    QCoro::Task<QString> readPassword() override
    {
        const auto job = keychainJob<QKeychain::ReadPasswordJob>();
        const bool ok = co_await run(*job);
        co_return ok ? job->textData() : QString();
    }

    QCoro::Task<bool> writePassword(QString password) override
    {
        const auto job = keychainJob<QKeychain::WritePasswordJob>();
        job->setTextData(password);
        co_return co_await run(*job);
    }

    QCoro::Task<> deletePassword() override
    {
        const auto job = keychainJob<QKeychain::DeletePasswordJob>();
        co_await run(*job);
    }
};

CredentialStore *&installed()
{
    static CredentialStore *store = nullptr;
    return store;
}

} // namespace

CredentialStore &CredentialStore::current()
{
    static SystemKeychain system;
    return installed() ? *installed() : system;
}

void CredentialStore::install(CredentialStore *store)
{
    installed() = store;
}
