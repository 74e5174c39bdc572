#pragma once

#include "shared/q_date_picker.h"

struct QDatePickerDialog::TestSeam
{
    // The day marked in the grid (and the field), before the dialog closes.
    static std::optional<QDate> selectedDay(const QDatePickerDialog &dialog) { return dialog.selectedDay(); }
    // The first day of the month the grid shows.
    static QDate shownMonth(const QDatePickerDialog &dialog) { return dialog.shownMonth(); }
};
