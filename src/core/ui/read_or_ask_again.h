#pragma once

#include "core/net/result.h"
#include "core/ui/ask_question.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// Says a read that a flow needs before it can open its dialog (the people to choose from, whether a task may
// be cancelled) failed: a question over the window with the failure's words, «Повторить» and «Закрыть».
// True when the read is to be tried again.
QCoro::Task<bool> askReadAgain(QWidget *screen, QString heading, Api::Failure failure);

// Runs such a read until it brings its value or the person gives up: each failure is said by askReadAgain,
// never in a passing message, so the flow is never left without a way to try again. Nothing when given up
// or when the screen went meanwhile.
template <typename T>
QCoro::Task<std::optional<T>> readOrAskAgain(QWidget *screen, QString heading,
                                             std::function<QCoro::Task<Api::Result<T>>()> read)
{
    const QPointer<QWidget> alive(screen);
    for (;;) {
        Api::Result<T> result = co_await read();
        if (!alive)
            co_return std::nullopt;
        if (result)
            co_return std::move(*result);
        const bool again = co_await askReadAgain(alive, heading, result.error());
        if (!again || !alive)
            co_return std::nullopt;
    }
}
