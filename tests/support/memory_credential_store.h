#pragma once

#include "core/platform/credential_store.h"

#include <QTimer>

#include <QCoro/QCoroSignal>

#include <memory>
#include <optional>

// Holds a slow keychain's reads until opened. A signal of its own: QTimer's timeout is a private signal,
// whose hidden argument reaches an awaiting coroutine as a reference bound to null.
class ReadGate final : public QObject
{
    Q_OBJECT
public:
    // Opens from the event loop, as a keychain's answer arrives.
    void open() { QTimer::singleShot(0, this, &ReadGate::opened); }

signals:
    void opened();
};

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
    // While set, a read answers only once the gate opens (a slow keychain).
    std::unique_ptr<ReadGate> readGate;

    QCoro::Task<QString> readPassword() override
    {
        if (readGate)
            co_await qCoro(readGate.get(), &ReadGate::opened);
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
