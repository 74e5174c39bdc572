#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QPointer>

#include <array>
#include <coroutine>

// Awaits the end of a dialog opened with open(): its result code, or QDialog::Rejected when the dialog is
// destroyed without finishing (its window closed under it). Waiting on QDialog::finished alone would never
// end in that case and would leave the caller suspended for good.
class DialogClosed
{
public:
    explicit DialogClosed(QDialog *dialog) : m_dialog(dialog) {}

    bool await_ready() const noexcept { return !m_dialog; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        const auto end = [this, waiting](int result) {
            for (const auto &connection : m_connections)
                QObject::disconnect(connection);
            m_result = result;
            waiting.resume();
        };
        m_connections = {QObject::connect(m_dialog, &QDialog::finished, end),
                         QObject::connect(m_dialog, &QObject::destroyed, [end] { end(QDialog::Rejected); })};
    }
    int await_resume() const noexcept { return m_result; }

private:
    QPointer<QDialog> m_dialog;
    std::array<QMetaObject::Connection, 2> m_connections;
    int m_result = QDialog::Rejected;
};
