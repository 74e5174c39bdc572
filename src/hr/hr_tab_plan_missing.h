#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

class QWidget;

// The refusal of a hand-in without a shift plan: who has none. Completes when the dialog is closed, with true
// when the user chose to plan the shifts now.
QCoro::Task<bool> showPlanMissing(QWidget *screen, QStringList missing);
