#pragma once

#include "core/net/result.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

// The line a form shows when the lists it offers to choose from failed to read: the failure worded by what
// happened and «Повторить», which reads again each list that failed. Hidden while every read has succeeded,
// so a failed read never passes for an empty list.
class ChoicesFailedLine : public QWidget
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

private:
    void retry();

    QLabel *m_text;
    QList<std::function<void()>> m_again;
    bool m_answered = false; // every failure noted came back as the server's answer
};
