#pragma once

#include "shared/q_date_picker.h"
#include "support/test_time.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// The date picker a screen has opened, or nullptr.
inline QDatePickerDialog *shownDatePicker()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *picker = qobject_cast<QDatePickerDialog *>(widget); picker && picker->isVisible())
            return picker;
    }
    return nullptr;
}

// Types the day into the open date picker and confirms it, as a user would; false when no picker is open.
inline bool answerDatePicker(const QDate &day)
{
    QDatePickerDialog *picker = nullptr;
    if (!QTest::qWaitFor([&] { return (picker = shownDatePicker()) != nullptr; }, TestTime::ceilingMs()))
        return false;
    auto *field = picker->findChild<QLineEdit *>(QStringLiteral("dateField"));
    QTest::keyClicks(field, day.toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(field, Qt::Key_Return);
    return QTest::qWaitFor([&] { return shownDatePicker() == nullptr; }, TestTime::ceilingMs());
}
