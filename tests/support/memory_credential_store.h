#pragma once

#include "core/platform/credential_store.h"

#include <QTimer>

#include <QCoro/QCoroSignal>

#include <memory>
#include <optional>

// The protected credential store of the tests: a value in memory, never the user's keyring. Unavailable, it
// behaves like a machine without a secret service: nothing is read and nothing is written.
class MemoryCredentialStore : public CredentialStore
{
public:
    std::optional<QString> password;
    bool available = true;
    int writes = 0;
    int deletes = 0;
    int readsAnswered = 0;
    // While set, a read answers only once the gate fires (a slow keychain): readGate->start() opens it.
    std::unique_ptr<QTimer> readGate;

    QCoro::Task<QString> readPassword() override
    {
        if (readGate)
            co_await qCoro(readGate.get(), &QTimer::timeout);
        ++readsAnswered;
        co_return available ? password.value_or(QString()) : QString();
    }
    QCoro::Task<bool> writePassword(QString value) override
    {
        ++writes;
        if (available)
            password = value;
        co_return available;
    }
    QCoro::Task<> deletePassword() override
    {
        ++deletes;
        if (available)
            password.reset();
        co_return;
    }
};
