#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>

#include <array>
#include <coroutine>

// Awaits the end of a dialog opened with open(): its result code, or QDialog::Rejected when the dialog is
// destroyed without finishing (its window closed under it). Waiting on QDialog::finished alone would never
// end in that case and would leave the caller suspended for good. The destroyed case resumes the caller from
// the event loop, not from inside the half-destroyed dialog, so the caller sees the dialog gone.
class DialogClosed
{
public:
    explicit DialogClosed(QDialog *dialog) : m_dialog(dialog) {}

    bool await_ready() const noexcept { return !m_dialog; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        const auto disconnectAll = [this] {
            for (const auto &connection : m_connections)
                QObject::disconnect(connection);
        };
        const auto finished = [this, waiting, disconnectAll](int result) {
            disconnectAll();
            m_result = result;
            waiting.resume();
        };
        const auto destroyed = [this, waiting, disconnectAll] {
            disconnectAll();
            m_result = QDialog::Rejected;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        };
        m_connections = {QObject::connect(m_dialog, &QDialog::finished, finished),
                         QObject::connect(m_dialog, &QObject::destroyed, destroyed)};
    }
    int await_resume() const noexcept { return m_result; }

private:
    QPointer<QDialog> m_dialog;
    std::array<QMetaObject::Connection, 2> m_connections;
    int m_result = QDialog::Rejected;
};
