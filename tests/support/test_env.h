#pragma once

#include "support/local_server.h"

#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <chrono>

// Points the client at a fresh local server and a scratch preferences file for one test class, and shrinks
// every request time-out so time-out paths run in milliseconds.
class TestEnv
{
public:
    explicit TestEnv(std::chrono::milliseconds timeoutCap = std::chrono::milliseconds(1500));
    ~TestEnv();

    LocalServer server;
    QTemporaryDir dir; // scratch folder for preferences and files
};

// Runs a coroutine to its end on a nested event loop.
template <typename T>
T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<> &&task) { QCoro::waitFor(std::move(task)); }
