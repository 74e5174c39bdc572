#pragma once

#include "core/records/desk_task.h"
#include "core/records/task_detail_records.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// The answer of one supply task: the task with its people, history, chat, projects, write-offs and closing
// documents.
struct TaskDetail
{
    DeskTask task;
    QString taskText;
    QString supplier;
    // The three sums are read strictly (a decimal comma does not count), unlike the task's own fields.
    double summaScheta = 0;
    double summaKOplate = 0;
    double paidTotal = 0; // the total paid on the task
    QString otk;          // "Требует ОТК" or "Не требует ОТК"
    QList<Participant> participants;
    QList<HistoryEntry> history;
    QList<ChatMsg> chat; // in the server's order
    QList<ProektShare> proekty;
    QList<WriteOff> writeoffs;
    QList<SupplyDoc> docs;

    // Nothing when a list (or the task) holds a value of the wrong kind: such an answer is unreadable.
    static std::optional<TaskDetail> fromJson(const QJsonObject &answer);
};
