#pragma once

#include <QString>

#include <QCoro/QCoroTask>

// The operating system's per-user protected store of the remembered password. Every failure (no secret
// service running, access refused) reads as "nothing stored" or "not written": the password is then simply
// not remembered, and never falls back to a file in the clear. Tests install an in-memory double.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The remembered password, "" when there is none or the store cannot be read.
    virtual QCoro::Task<QString> readPassword() = 0;
    // True when the password is now in the store.
    virtual QCoro::Task<bool> writePassword(QString password) = 0;
    virtual QCoro::Task<> deletePassword() = 0;

    // The store in use: the system keychain unless a test installed another.
    static CredentialStore &current();
    // nullptr goes back to the system keychain. The caller keeps ownership.
    static void install(CredentialStore *store);
};
