#include "support/test_env.h"

#include "core/net/api_base.h"
#include "core/net/server_config.h"
#include "core/platform/preferences.h"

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
    CredentialStore::install(nullptr);
    Api::setTimeoutCap(Api::Timeout{0});
    Preferences::useScratchFile(QString());
    ServerConfig::overrideBaseUrl(QString());
}
