#include "support/test_env.h"

#include "core/net/api_base.h"
#include "core/net/server_config.h"
#include "core/platform/preferences.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

TestEnv::TestEnv(std::chrono::milliseconds timeoutCap)
{
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    Preferences::useScratchFile(dir.filePath(QStringLiteral("preferences.ini")));
    Api::setTimeoutCap(timeoutCap);
    CredentialStore::install(&credentials);
}

TestEnv::~TestEnv()
{
    // A request still under way when the test ends (a realtime count refresh, say) would keep its awaiting
    // coroutine suspended for good once the server goes. Aborting it resumes the coroutine on its failure
    // path so it can end; a coroutine that asks again at once is caught by the next round.
    for (int round = 0; round < 10; ++round) {
        const auto replies = Api::network().findChildren<QNetworkReply *>();
        if (replies.isEmpty())
            break;
        for (QNetworkReply *reply : replies)
            reply->abort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // An aborted request is let go of in the network thread later, on its own turn. One more round trip,
    // queued behind those turns, lets that thread release what it held before the program ends; otherwise the
    // leak check at exit now and then finds it cut off.
    await(Api::get(QStringLiteral("/.test-env-flush"), std::chrono::seconds(1)));
    CredentialStore::install(nullptr);
    Api::setTimeoutCap(Api::Timeout{0});
    Preferences::useScratchFile(QString());
    ServerConfig::overrideBaseUrl(QString());
}
