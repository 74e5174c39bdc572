#pragma once

#include "hr/hr_vac_api.h"

class QDate;
class QWidget;

// Who is away on one day, by name regardless of letter case, each with the department; opened over the
// calendars view and closed with "Закрыть".
void showVacWhoDialog(QWidget *parent, const QDate &day, QList<VacRow> who);
