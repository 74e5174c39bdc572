#pragma once

#include "core/ui/card_dialog.h"
#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;

// The official salary the first approver sets on a request that needs official employment.
class OfficialSalaryDialog : public CardDialog
{
    Q_OBJECT

public:
    explicit OfficialSalaryDialog(const QString &fio, QWidget *parent = nullptr);

    // The amount once confirmed (above zero).
    double amount() const { return m_amount; }
    QString message() const;

    static QCoro::Task<std::optional<double>> ask(QWidget *screen, QString fio);

private:
    void confirm();

    double m_amount = 0;
    QLineEdit *m_field = nullptr;
    QLabel *m_message = nullptr;
};
