#include "support/test_env.h"

#include "support/test_time.h"

#include "core/net/api_base.h"
#include "core/net/server_config.h"
#include "core/platform/preferences.h"
#include "core/realtime/realtime.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

TestEnv::TestEnv(std::chrono::milliseconds timeoutCap)
{
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    Preferences::useScratchFile(dir.filePath(QStringLiteral("preferences.ini")));
    Api::setTimeoutCap(TestTime::scaled(timeoutCap));
    CredentialStore::install(&credentials);
}

bool TestEnv::requestsUnderWay()
{
    return !Api::network(Api::Lane::Server).findChildren<QNetworkReply *>().isEmpty();
}

TestEnv::~TestEnv()
{
    // A screen that logged in leaves the realtime bus asking for counts on its timer; while the rounds
    // below wait, a new ask would go out and still be pending when the program ends.
    await(Realtime::stop());
    // A request still under way when the test ends (a realtime count refresh, say) would keep its awaiting
    // coroutine suspended for good once the server goes. Aborting it resumes the coroutine on its failure
    // path so it can end; a coroutine that asks again at once is caught by the next round.
    for (int round = 0; round < 10; ++round) {
        // Map tiles go on connections of their own, with requests of their own under way.
        const auto replies = Api::network(Api::Lane::Server).findChildren<QNetworkReply *>() +
                             Api::network(Api::Lane::Tiles).findChildren<QNetworkReply *>();
        if (replies.isEmpty())
            break;
        for (QNetworkReply *reply : replies)
            reply->abort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // An aborted request is let go of in the network thread later, on its own turn. Ending the manager now
    // waits for that thread, so it has released what it held before the program ends; otherwise the leak
    // check at exit now and then finds it cut off.
    Api::closeNetwork();
    CredentialStore::install(nullptr);
    Api::setTimeoutCap(Api::Timeout{0});
    Preferences::useScratchFile(QString());
    ServerConfig::overrideBaseUrl(QString());
}
