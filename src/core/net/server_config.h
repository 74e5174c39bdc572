#pragma once

#include <QString>
#include <QUrl>

// Where the application server is. The setting lives in the preferences; the environment variable
// QUILMO_SERVER_URL overrides it for one run (scripts/run and the tests point the client at a local server).
namespace ServerConfig {

inline constexpr auto kDefaultBaseUrl = "https://quilmo.example.com";
inline constexpr auto kBaseUrlKey = "server_url";
inline constexpr auto kBaseUrlEnv = "QUILMO_SERVER_URL";

// Scheme, host and optional port, never with a trailing "/".
QString baseUrl();
// Sets the address for this process only (tests and the messenger window's child process inherit the env).
void overrideBaseUrl(const QString &url);

// Plain http is accepted only on this machine: the login carries the password.
bool isLoopbackHost(const QString &host);
bool isInsecureRemote(const QUrl &url);

} // namespace ServerConfig
