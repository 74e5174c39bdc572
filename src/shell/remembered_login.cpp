#include "shell/remembered_login.h"

#include "core/platform/credential_store.h"
#include "core/platform/preferences.h"

namespace RememberedLogin {
namespace {
QString key(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

QCoro::Task<std::optional<Saved>> load()
{
    // The clear-text password leaves the disk on every start; it moves to the protected store only for a
    // user who chose to be remembered.
    const QString legacy = Preferences::value(key(kLegacyPasswordKey)).toString();
    Preferences::remove(key(kLegacyPasswordKey));
    if (!Preferences::value(key(kRememberKey)).toBool())
        co_return std::nullopt;
    Saved saved{Preferences::value(key(kLoginKey)).toString(),
                co_await CredentialStore::current().readPassword()};
    if (saved.password.isEmpty() && !legacy.isEmpty()) {
        saved.password = legacy;
        co_await CredentialStore::current().writePassword(saved.password);
    }
    co_return saved;
}

QCoro::Task<> remember(QString login, QString password)
{
    Preferences::remove(key(kLegacyPasswordKey));
    Preferences::setValue(key(kRememberKey), true);
    Preferences::setValue(key(kLoginKey), login);
    co_await CredentialStore::current().writePassword(password);
}

QCoro::Task<> forget()
{
    Preferences::remove(key(kRememberKey));
    Preferences::remove(key(kLoginKey));
    Preferences::remove(key(kLegacyPasswordKey));
    co_await CredentialStore::current().deletePassword();
}

} // namespace RememberedLogin
