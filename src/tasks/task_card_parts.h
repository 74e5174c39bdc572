#pragma once

#include "core/records/task_detail.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

// The pieces the task card and the side panel both show, built from the loaded task.

struct TaskRowsLook
{
    int labelWidth = 120;
    int px = 13;
    bool panel = false; // a one-line priority, the pickup chip under "Статус", no participants
};

// The rounded, bordered panel every block of the card sits in.
QWidget *taskCard(QWidget *content, int margin = 16);

// "№" + number in red in a small bordered box; a click copies the number when copyable.
QWidget *taskNumberChip(QWidget *screen, qint64 number, bool copyable, int px);
// The status label in its colour on a tinted ground.
QWidget *taskStatusPill(const QString &status, int px);
// Goods in full while the invoice is not paid in full.
bool arrivedUnpaid(const TaskDetail &detail);

// The details rows in their order. Each row is a widget named "row" whose property "label" holds its label
// and "valueText" the text it shows (lines joined by a line break). openDocs is the tap action of the
// documents bar and block (none when the user may not open them).
QWidget *taskDetailRows(const TaskDetail &detail, const TaskRowsLook &look, std::function<void()> openDocs,
                        const QDateTime &now = QDateTime::currentDateTime());

// "История движения" with one line per entry, or "Пока пусто".
QWidget *taskHistoryBlock(const QList<HistoryEntry> &history);

// The filled red route button and the outlined edit button.
QPushButton *routeButton(const QString &text, bool take);
QPushButton *editTaskButton();
