/*
 * Settles which server address the program uses and whether a URL would send plain http to another
 * machine. The process override comes first, then the environment, the stored preference and the
 * built-in default; an empty one gives way to the next.
 */
#include "core/net/server_config.h"

#include "core/platform/preferences.h"

#include <QHostAddress>

namespace ServerConfig {
namespace {

QString &processOverride()
{
    static QString value;
    return value;
}

QString normalized(QString url)
{
    url = url.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

QString baseUrl()
{
    // Looked up on each call, ahead of the cached value, so an override set later still takes
    // effect and an empty one brings the configured address back.
    if (!processOverride().isEmpty())
        return processOverride();
    // Every request asks for the address: read the environment and the preferences file once.
    static const QString configured = [] {
        const QString env = normalized(qEnvironmentVariable(kBaseUrlEnv));
        if (!env.isEmpty())
            return env;
        const QString stored = normalized(Preferences::value(QString::fromLatin1(kBaseUrlKey)).toString());
        return stored.isEmpty() ? QString::fromLatin1(kDefaultBaseUrl) : stored;
    }();
    return configured;
}

void overrideBaseUrl(const QString &url)
{
    processOverride() = normalized(url);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // Names other than localhost are not resolved: they give a null address and count as remote.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isInsecureRemote(const QUrl &url)
{
    return url.scheme().compare(u"http", Qt::CaseInsensitive) == 0 && !isLoopbackHost(url.host());
}

} // namespace ServerConfig
