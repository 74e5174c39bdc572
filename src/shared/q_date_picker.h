#pragma once

#include "core/ui/card_dialog.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The one date dialog of the program: a typed day field (digits only, points put in) and a month grid in
// which a click selects a day and a double click selects it and closes the dialog. Days outside [first, last]
// cannot be chosen. Completes with the day at local 00:00, or nothing when cancelled.
QCoro::Task<std::optional<QDateTime>> pickDateDoubleClick(QWidget *context, const QDateTime &first,
                                                          const QDateTime &initial, const QDateTime &last,
                                                          const QString &title);

// The typed field's input rule: only digits, at most eight, points before the third and the fifth; the caret
// stays behind the same digit it was behind.
namespace DateMaskFormatter {
struct Edit
{
    QString text;
    int caret = 0;
};
Edit formatEditUpdate(const QString &text, int caret);
} // namespace DateMaskFormatter

// What the typed field holds: a day (only when real and inside the range), and the error text under the
// field.
struct TypedDay
{
    std::optional<QDate> day;
    QString error;
};
TypedDay readTypedDay(const QString &text, const QDate &first, const QDate &last);

class QDatePickerDialog : public CardDialog
{
    Q_OBJECT

public:
    QDatePickerDialog(const QDate &first, const QDate &initial, const QDate &last, const QString &title,
                      QWidget *parent = nullptr);
    ~QDatePickerDialog() override;

    // The day the dialog closed with; nothing when it was cancelled.
    std::optional<QDate> chosenDay() const;

    struct TestSeam; // defined by the tests alone

private:
    std::optional<QDate> selectedDay() const;
    // The first day of the month the grid shows.
    QDate shownMonth() const;

    struct State;
    std::unique_ptr<State> d;

    void onTyped(const QString &text);
    void shift(int months);
    void shiftYear(int years);
    void selectFromGrid(const QDate &day);
    void commit(const QDate &day);
    void refresh();
    void rebuildGrid();
};
