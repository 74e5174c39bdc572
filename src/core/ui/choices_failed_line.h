#pragma once

#include "core/net/result.h"
#include "core/ui/read_failed_line.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <functional>
#include <type_traits>

// The line a form shows when the lists it offers to choose from failed to read: the failure worded by what
// happened and «Повторить», which reads again each list that failed. Hidden while every read has succeeded,
// so a failed read never passes for an empty list.
class ChoicesFailedLine : public ReadFailedLine
{
    Q_OBJECT

public:
    explicit ChoicesFailedLine(QWidget *parent = nullptr);

    // A read that failed, and how to run it again.
    void failed(const Api::Failure &failure, std::function<void()> readAgain);
    // The outcome of a read: a failure is noted as above; answers whether the value came.
    template <typename T> bool take(const Api::Result<T> &read, std::function<void()> readAgain)
    {
        if (!read)
            failed(read.error(), std::move(readAgain));
        return read.has_value();
    }
    // The same for a list read by `fetch` alone: «Повторить» asks `fetch` again and hands its outcome to
    // `take` (the form's own taking of that list, which notes a new failure the same way), unless the form
    // (and this line in it) is gone.
    template <typename T>
    bool take(const Api::Result<T> &read,
              std::type_identity_t<std::function<QCoro::Task<Api::Result<T>>()>> fetch,
              std::type_identity_t<std::function<void(const Api::Result<T> &)>> take)
    {
        return this->take(read, [this, fetch = std::move(fetch), take = std::move(take)] {
            readAgain<T>(QPointer<QObject>(this), fetch, take);
        });
    }

private:
    template <typename T>
    static QCoro::Task<> readAgain(QPointer<QObject> line, std::function<QCoro::Task<Api::Result<T>>()> fetch,
                                   std::function<void(const Api::Result<T> &)> take)
    {
        const Api::Result<T> again = co_await fetch();
        if (line)
            take(again);
    }

    void retry();

    QList<std::function<void()>> m_again;
    // What the failures noted came to: no connection as soon as one brought no answer, else what the first
    // said.
    Api::FailureKind m_kind = Api::FailureKind::NoAnswer;
};
