#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class QWidget;

// Shows the stored hand signature of a cash operation under `title`, scaled to fit a dialog at most 960
// wide; "Подпись не загрузилась." when the picture cannot be had.
QCoro::Task<> showCashSignature(QWidget *context, QString title, QString actor, qint64 opId);
