#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The login the form remembers between runs: the flag and the login in the preferences, the password in the
// protected credential store. Every failure of either store is ignored.
namespace RememberedLogin {

inline constexpr auto kRememberKey = "remember_me";
inline constexpr auto kLoginKey = "saved_login";
// Where an earlier version kept the password in the clear: read once, moved to the protected store, removed.
inline constexpr auto kLegacyPasswordKey = "saved_pass";

struct Saved
{
    QString login;
    QString password;
};

// Absent unless the user chose to be remembered.
QCoro::Task<std::optional<Saved>> load();
QCoro::Task<> remember(QString login, QString password);
QCoro::Task<> forget();

} // namespace RememberedLogin
