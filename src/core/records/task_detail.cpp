/*
 * Builds a TaskDetail from the server's answer in two stages: it first reads the nested lists and
 * gives up if one is unreadable, then fills the fields.
 */
#include "core/records/task_detail.h"

#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

std::optional<TaskDetail> TaskDetail::fromJson(const QJsonObject &answer)
{
    const QJsonValue taskValue = answer.value(u"task");
    // A missing or null task is accepted and read as an empty object; a task that is text, a
    // number or an array makes the whole answer unreadable.
    if (!taskValue.isObject() && !taskValue.isNull() && !taskValue.isUndefined())
        return std::nullopt;
    const QJsonObject task = taskValue.toObject();

    const auto participants = readRecords<Participant>(answer.value(u"participants"));
    const auto history = readRecords<HistoryEntry>(answer.value(u"history"));
    const auto chat = readRecords<ChatMsg>(answer.value(u"chat"));
    const auto proekty = readRecords<ProektShare>(task.value(u"proekty"));
    const auto writeoffs = readRecords<WriteOff>(answer.value(u"writeoffs"));
    const auto docs = readRecords<SupplyDoc>(answer.value(u"docs"));
    // This check must stay ahead of the dereferences below. One bad list rejects everything, so a
    // caller never mistakes a damaged chat for an empty one.
    if (!participants || !history || !chat || !proekty || !writeoffs || !docs)
        return std::nullopt;

    TaskDetail detail;
    detail.task = DeskTask::fromJson(task);
    detail.taskText = Api::asText(task.value(u"taskText"));
    detail.supplier = Api::asText(task.value(u"supplier"));
    detail.summaScheta = strictDouble(task.value(u"summaScheta"));
    detail.summaKOplate = strictDouble(task.value(u"summaKOplate"));
    // The paid total sits beside "task" in the answer, not inside it like the two sums above.
    detail.paidTotal = strictDouble(answer.value(u"paidTotal"));
    detail.otk = Api::asText(task.value(u"otk"));
    detail.participants = *participants;
    detail.history = *history;
    detail.chat = *chat;
    detail.proekty = *proekty;
    detail.writeoffs = *writeoffs;
    detail.docs = *docs;
    return detail;
}
