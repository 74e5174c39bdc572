#include "core/records/task_api.h"

#include "core/net/answer_object.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/net/api_stream_post.h"
#include "core/net/reply_failure.h"
#include "core/records/chat_edit_api.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kTaskReadTimeout = std::chrono::seconds(20);
constexpr auto kTaskActionTimeout = std::chrono::seconds(20);
constexpr auto kToPlanTimeout = std::chrono::seconds(30);
constexpr auto kEditTimeout = std::chrono::seconds(30);
constexpr auto kChatFileTimeout = std::chrono::seconds(60);

const auto kTaskPrefix = u"/desk/task/"_s;
const auto kCancelError = u"error"_s;

// The code with which the server says there is no such task.
const auto kNoTask = u"bad_id"_s;

QString taskReadWords(const QString &code)
{
    return code == kNoTask ? u"Задача не найдена."_s : u"Сервер ответил ошибкой."_s;
}

// "<taskId>" followed by rest: the part of a task path after the prefix.
QString idPath(qint64 taskId, const QString &rest = {})
{
    return QString::number(taskId) + rest;
}

// The reading of a cancel operation: "error" when the server gave no code, since the empty code there means
// success.
const Api::AnswerRule kCancelRule{.missingCode = kCancelError, .emptyCodeIsMissing = true};

// The outcome of a cancel operation's exchange, a refusal worded by the caller.
ActionResult cancelResult(const Api::Reply &reply, ActionResult::Wording words)
{
    return ActionResult::of(Api::answerObject(reply, Api::noConnectionText), words, kCancelRule);
}

QCoro::Task<ActionResult> taskAction(QString path, Api::JsonBody body, QString failure)
{
    const Api::Reply reply = co_await Api::post(kTaskPrefix + path, body, kTaskActionTimeout);
    co_return ActionResult::from(reply, {}, failure, failure);
}

QCoro::Task<ActionResult> cancelPost(QString path, Api::JsonBody body, ActionResult::Wording words)
{
    return Api::postAction(kTaskPrefix + path, std::move(body), kTaskActionTimeout, Api::noConnectionText,
                           words, kCancelRule);
}

const ErrorMessages &toPlanErrors()
{
    static const ErrorMessages messages{
        {u"no_supplier"_s, u"Выберите поставщика."_s},
        {u"no_payer"_s, u"Выберите плательщика."_s},
        {u"no_delivery_date"_s, u"Укажите дату предполагаемой доставки."_s},
        {u"delivery_date_past"_s, u"Дата доставки не может быть в прошлом."_s},
        {u"no_nomer_scheta"_s, u"Введите номер счёта."_s},
        {u"bad_sum"_s, u"Введите суммы счёта и к оплате."_s},
        {u"no_permission"_s, u"Нет прав на это действие."_s},
        {u"no_pot"_s, u"Выберите баланс поставщика, с которого списать."_s},
        {u"unknown_pot"_s, u"У этого поставщика нет пополненного баланса."_s},
        {u"not_author_or_assignee"_s,
         u"Отправить в план оплат может только автор задачи или её исполнитель."_s},
    };
    return messages;
}

const ErrorMessages &editErrors()
{
    static const ErrorMessages messages{
        {u"no_permission"_s, u"Нет права на правку задачи."_s},
        {u"bad_id"_s, u"Задача не найдена."_s},
        {u"bad_delivery_date"_s, u"Дата доставки введена неверно."_s},
        {u"bad_sum"_s, u"Сумма «оплачено всего» не может быть меньше нуля."_s},
        {u"no_proekt"_s, u"Укажите хотя бы один проект."_s},
        {u"proekt_duplicate"_s, u"Один и тот же проект указан дважды."_s},
        {u"proekt_percent"_s, u"Доли проектов в сумме должны давать ровно 100 %."_s},
        {u"client_no_access"_s,
         u"Клиента сервиса проектом может указать только тот, у кого есть доступ к Сервисному отделу."_s},
        {u"bad_deadline"_s, u"Дедлайн указан неверно."_s},
        {u"no_text"_s, u"Текст задачи не может быть пустым."_s},
        {u"no_prioritet"_s, u"Выберите приоритет."_s},
        {u"task_cancelled"_s, u"Задача отменена — сначала снимите отмену."_s},
    };
    return messages;
}

const ErrorMessages &chatFileErrors()
{
    static const ErrorMessages messages{
        {u"too_large"_s, u"Файл слишком большой (максимум 25 МБ)."_s},
        {u"no_permission"_s, u"Нет прав на это действие."_s},
        {u"empty_file"_s, u"Файл пустой."_s},
        {u"missing_fields"_s, u"Не удалось прочитать файл."_s},
    };
    return messages;
}

Api::JsonBody editBody(const QString &actorEmail, const TaskEdit &changes)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const auto text = [&body](const QString &key, const std::optional<QString> &value) {
        if (value)
            body.add(key, *value);
    };
    text(u"prioritet"_s, changes.prioritet);
    if (changes.deadline)
        body.add(u"deadline"_s, *changes.deadline);
    text(u"taskText"_s, changes.taskText);
    text(u"otk"_s, changes.otk);
    if (changes.proekty)
        body.add(u"proekty"_s, ProektShare::toJson(*changes.proekty));
    text(u"deliveryDate"_s, changes.deliveryDate);
    text(u"paidTotal"_s, changes.paidTotal);
    text(u"supplier"_s, changes.supplier);
    text(u"nomerScheta"_s, changes.nomerScheta);
    text(u"summaScheta"_s, changes.summaScheta);
    text(u"summaKOplate"_s, changes.summaKOplate);
    text(u"currency"_s, changes.currency);
    text(u"title"_s, changes.title);
    text(u"zakazchik"_s, changes.zakazchik);
    text(u"authorEmail"_s, changes.authorEmail);
    text(u"assigneeEmail"_s, changes.assigneeEmail);
    text(u"payer"_s, changes.payer);
    if (changes.deliveryPercent)
        body.add(u"deliveryPercent"_s, *changes.deliveryPercent);
    return body;
}

} // namespace

QCoro::Task<TaskRead> fetchTask(qint64 taskId)
{
    const Api::Reply reply = co_await Api::get(kTaskPrefix + idPath(taskId), kTaskReadTimeout);
    const Api::AnswerObject answer = Api::answerObject(reply, Api::failureText);
    TaskRead read{ActionResult::of(answer, taskReadWords)};
    if (!read.ok)
        co_return read;
    if (reply.status != 200)
        co_return TaskRead{ActionResult::refused({}, taskReadWords({}))};
    read.detail = TaskDetail::fromJson(answer.object);
    if (!read.detail)
        co_return TaskRead{ActionResult::failed(true, QString::fromUtf8(Api::kUnreadable))};
    co_return read;
}

QCoro::Task<ActionResult> taskTake(qint64 taskId, QString actorEmail)
{
    return taskAction(idPath(taskId, u"/take"_s), {{u"actorEmail"_s, actorEmail}},
                      u"Не удалось. Проверьте права."_s);
}

QCoro::Task<ActionResult> deleteTask(qint64 taskId, QString actorEmail)
{
    return taskAction(idPath(taskId, u"/delete"_s), {{u"actorEmail"_s, actorEmail}},
                      u"Не удалось удалить задачу"_s);
}

QCoro::Task<ActionResult> taskChatReply(qint64 taskId, QString actorEmail, QString text, qint64 replyTo)
{
    return taskAction(
        idPath(taskId, u"/chat"_s),
        {{u"actorEmail"_s, actorEmail}, {u"text"_s, text}, {u"replyTo"_s, QString::number(replyTo)}},
        u"Сообщение не отправлено"_s);
}

QCoro::Task<ActionResult> deleteTaskMessage(qint64 taskId, qint64 messageId, QString actorEmail)
{
    return taskAction(idPath(taskId, u"/chat/%1/delete"_s.arg(messageId)), {{u"actorEmail"_s, actorEmail}},
                      u"Не удалось удалить сообщение"_s);
}

QCoro::Task<ActionResult> cancelTask(qint64 taskId, QString actorEmail, QString reason,
                                     ActionResult::Wording words)
{
    return cancelPost(idPath(taskId, u"/cancel"_s), {{u"actorEmail"_s, actorEmail}, {u"reason"_s, reason}},
                      words);
}

QCoro::Task<ActionResult> uncancelTask(qint64 taskId, QString actorEmail, ActionResult::Wording words)
{
    return cancelPost(idPath(taskId, u"/uncancel"_s), {{u"actorEmail"_s, actorEmail}}, words);
}

QCoro::Task<ActionResult> cancelTaskCheck(qint64 taskId, QString actorEmail, ActionResult::Wording words)
{
    const Api::Reply reply = co_await Api::get(
        kTaskPrefix + idPath(taskId, u"/cancel-check?actor="_s + Api::uriComponent(actorEmail)),
        kTaskActionTimeout);
    const ActionResult check = cancelResult(reply, words);
    if (!check.ok)
        co_return check;
    // An accepted check may still name what keeps the task from being cancelled.
    const QString block = Api::asText(reply.object()->value(u"block"));
    co_return block.isEmpty() ? check : ActionResult::refused(block, words(block));
}

QCoro::Task<ActionResult> taskToPlan(qint64 taskId, QString actorEmail, TaskToPlan plan)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail},
        {u"supplier"_s, plan.supplier},
        {u"payer"_s, plan.payer},
        {u"deliveryDate"_s, plan.deliveryDate},
        {u"summaScheta"_s, plan.summaScheta},
        {u"summaKOplate"_s, plan.summaKOplate},
        {u"otk"_s, plan.otk},
        {u"withoutFile"_s, plan.withoutFile},
        {u"nomerScheta"_s, plan.nomerScheta},
        {u"isBalance"_s, plan.isBalance},
        {u"fromBalance"_s, plan.fromBalance},
        {u"potKey"_s, plan.potKey},
        {u"currency"_s, plan.currency},
    };
    const Api::Reply reply =
        co_await Api::post(kTaskPrefix + idPath(taskId, u"/to-plan"_s), body, kToPlanTimeout);
    co_return ActionResult::from(reply, toPlanErrors(), u"Не удалось отправить в план оплат."_s);
}

QCoro::Task<EditResult> editTask(qint64 taskId, QString actorEmail, TaskEdit changes)
{
    const Api::Reply reply = co_await Api::post(kTaskPrefix + idPath(taskId, u"/edit"_s),
                                                editBody(actorEmail, changes), kEditTimeout);
    const ActionResult result = ActionResult::from(reply, editErrors(), u"Не удалось сохранить правку."_s);
    if (!result.ok)
        co_return EditResult{result};
    co_return EditResult{result, Api::asText(reply.object()->value(u"details"))};
}

QCoro::Task<ActionResult> taskChatFile(qint64 taskId, QString actorEmail, QString fileName, QByteArray bytes,
                                       QString text, Api::Progress progress)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail},
        {u"fileName"_s, fileName},
        {u"text"_s, text},
        {u"base64"_s, QString::fromLatin1(bytes.toBase64())},
    };
    const Api::Reply reply = co_await Api::post(kTaskPrefix + idPath(taskId, u"/chat-file"_s), body,
                                                kChatFileTimeout, std::move(progress));
    co_return ActionResult::from(reply, chatFileErrors(), u"Не удалось загрузить файл."_s);
}

QString chatFileUrl(qint64 taskId, qint64 fileId)
{
    return Api::urlText(kTaskPrefix + idPath(taskId, u"/chat-file/%1"_s.arg(fileId)));
}

QCoro::Task<Api::Result<>> editTaskChatMessage(qint64 taskId, qint64 messageId, QString actorEmail,
                                               QString text)
{
    return editMessage(kTaskPrefix + idPath(taskId, u"/chat/%1/edit"_s.arg(messageId)), actorEmail, text);
}

} // namespace ApiClient

bool TaskRead::missing() const
{
    return reason == Reason::Refused && code == ApiClient::kNoTask;
}
