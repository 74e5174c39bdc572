#pragma once

#include "support/local_server.h"
#include "support/memory_credential_store.h"

#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <chrono>

// Points the client at a fresh local server, a scratch preferences file and an in-memory credential store for
// one test class, and shrinks every request time-out so time-out paths run in milliseconds (times the
// slowness factor of support/test_time.h, so that an answer due in time still lands in time on a slow build).
class TestEnv
{
public:
    explicit TestEnv(std::chrono::milliseconds timeoutCap = std::chrono::milliseconds(1500));
    ~TestEnv();

    // Whether a request of the program's is still on its way to the local server or back. A check that
    // nothing was sent waits for none to be under way: one turn of the event loop is not enough for a
    // request that should not go out to reach the server.
    static bool requestsUnderWay();

    LocalServer server;
    QTemporaryDir dir;                 // scratch folder for preferences and files
    MemoryCredentialStore credentials; // stands in for the user's keyring
};

// Runs a coroutine to its end on a nested event loop.
template <typename T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<> &&task)
{
    QCoro::waitFor(std::move(task));
}
