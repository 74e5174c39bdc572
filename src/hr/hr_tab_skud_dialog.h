#pragma once

#include "hr/hr_tab_records.h"

class QDialog;
class QWidget;

// What the turnstile terminal recorded for a person on a day, beside the sheet; opened and returned at once.
QDialog *openSkudDayInfo(QWidget *parent, const QString &fio, const HrSkudDay &day);
