#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_calendar_api.h"

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;

// Fills in or changes one month of the production calendar. A second "Сохранить" while the month is on its
// way sends nothing. A refusal keeps the dialog open with the typed values and the reason in red.
class HrCalendarMonthDialog : public CardDialog
{
    Q_OBJECT

public:
    HrCalendarMonthDialog(QString email, int year, HrMonth month, QWidget *parent = nullptr);

    QString error() const;

    // Opens the dialog over `screen`; true once a save went through.
    static QCoro::Task<bool> ask(QWidget *screen, QString email, int year, HrMonth month);

private:
    QCoro::Task<> save();
    // Shows the error under the note, the dialog growing so that neither is cut.
    void showError(const QString &text);

    const QString m_email;
    const int m_year;
    const HrMonth m_month;
    QLineEdit *m_days = nullptr;
    QLineEdit *m_norm = nullptr;
    QLabel *m_error = nullptr;
};
