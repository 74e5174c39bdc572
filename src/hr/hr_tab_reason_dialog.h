#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// Asks why a sheet is rejected or reopened. The reason comes back trimmed and at least three characters long;
// with fewer the confirming button does nothing. Cancel or closing the dialog give nothing.
QCoro::Task<std::optional<QString>> askTabReason(QWidget *screen, QString hint, QString text, QString title);
