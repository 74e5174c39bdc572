#pragma once

#include "core/records/desk_task.h"
#include "core/ui/card_dialog.h"

#include <QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class QLineEdit;

// Asks how much of a task's goods physically arrived, as a percent.
class DeliveryPercentDialog : public CardDialog
{
    Q_OBJECT

public:
    explicit DeliveryPercentDialog(const DeskTask &task, QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }
    // What was saved; nothing when the dialog was cancelled.
    std::optional<int> result_() const { return m_result; }

    struct TestSeam; // defined by the tests alone

private:
    // The typed text read as a whole number limited to 0..100; anything else ("", "12.5", "50%") gives the
    // fallback, limited alike.
    static int _clamp(const QString &text, int fallback);
    void save();

    QLineEdit *m_input;
    int m_current;
    std::optional<int> m_result;
};

// Shows the dialog over the screen (a click beside it cancels) and gives the percent saved, or nothing.
QCoro::Task<std::optional<int>> _askPercent(QWidget *context, DeskTask task);
