/*
 * Sends the actions on a task to the server and reads the task back to see whether they took
 * effect. An action posts its request through the caller's Flight, and a ReadRule turns the reply
 * into success or a failure with its sentence. The DoneLook functions serve the case where a
 * request went out and no answer came: they return a closure that fetches the task anew through
 * fetchTask and tests what it shows. Nothing here changes between calls, as the constants and
 * rules are shared and the rest travels in the arguments.
 */
#include "core/records/task_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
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

// Used by the reads and by chatFileUrl. The posted actions spell the same prefix out in their own
// paths, so a change of path has to be made in both places.
const auto kTaskPrefix = u"/desk/task/"_s;
const auto kCancelError = u"error"_s;
// How far the server's clock may stand behind this one: a message stamped that much before its sending is
// still taken for it.
constexpr qint64 kClockSlackMs = 2 * 60 * 1000;

// The code with which the server says there is no such task.
const auto kNoTask = u"bad_id"_s;

// A task is read only from an answer of status 200; any other refusal is a failed read, not a missing task.
const Api::ReadRule kTaskReadRule{
    .needs200 = true,
    .refusal = Api::wordedBy({{kNoTask, u"Задача не найдена."_s}}, u"Сервер ответил ошибкой."_s),
};

// "<taskId>" followed by rest: the part of a task path after the prefix.
QString idPath(qint64 taskId, const QString &rest = {})
{
    // idPath(7, "/chat-file/12") gives "7/chat-file/12".
    return QString::number(taskId) + rest;
}

// The simple actions tell every failure in their one sentence.
QCoro::Task<Api::Result<>> taskAction(Api::Flight &flight, Api::ActionRequest request, QString failure)
{
    // The request and the sentence are held by value and so last through the wait. The flight is
    // only a reference and has to outlive the returned task.
    const Api::Reply reply = co_await flight.send(std::move(request));
    const Api::ReadRule rule{.refusal = Api::wordedBy({}, failure), .failure = Api::saying(failure)};
    co_return Api::readAction(reply, rule);
}

// words is asked for the sentence of a refusal code. It has to be ready for "error" as well, which
// stands in when the server sent no code.
QCoro::Task<Api::Result<>> cancelPost(Api::Flight &flight, Api::ActionRequest request, CancelWording words)
{
    const Api::Reply reply = co_await flight.send(std::move(request));
    // "error" when the server gave no code, since the empty code there means success; every exchange without
    // an answer is told as no connection.
    const Api::ReadRule rule{.missingCode = kCancelError,
                             .emptyCodeIsMissing = true,
                             .refusal = Api::wordedWith(words),
                             .failure = Api::noAnswerText};
    co_return Api::readAction(reply, rule);
}

Api::JsonBody actorBody(const QString &actorEmail)
{
    return {{u"actorEmail"_s, actorEmail}};
}

// A message of the discussion by its id, or none.
const ChatMsg *messageOf(const TaskDetail &task, qint64 messageId)
{
    // The pointer leads into task.chat, so it holds only while that TaskDetail lives and its chat
    // stays unchanged.
    for (const ChatMsg &message : task.chat) {
        if (message.id == messageId)
            return &message;
    }
    return nullptr;
}

// The texts of an edit a task read shows as they were sent, each with the value read.
QList<std::pair<std::optional<QString>, QString>> editedTexts(const TaskEdit &changes, const TaskDetail &read)
{
    // The sums, the deadline, the project shares and the delivery percent that editBody can send
    // have no row here, so a look cannot confirm them. The optional keeps "not edited" apart from
    // "edited to an empty text". A new text field of TaskEdit needs a row here and a line in
    // editBody.
    return {
        {changes.title, read.task.title},
        {changes.taskText, read.taskText},
        {changes.prioritet, read.task.prioritet},
        {changes.supplier, read.supplier},
        {changes.nomerScheta, read.task.nomerScheta},
        {changes.zakazchik, read.task.zakazchik},
        {changes.payer, read.task.payer},
        {changes.otk, read.otk},
        {changes.deliveryDate, read.task.deliveryDate},
        {changes.assigneeEmail, read.task.assigneeEmail},
        {changes.authorEmail, read.task.authorEmail},
        {changes.currency, read.task.currency},
    };
}

// The codes have to match what the server sends, while the sentences are free to change. A code
// outside the table gets the closing sentence, just as the empty table in taskAction sends every
// code there.
const Api::ReadRule kToPlanRule{
    .refusal = Api::wordedBy(
        {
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
        },
        u"Не удалось отправить в план оплат."_s),
    .failure = Api::noAnswerText};

// kNoTask is a key here and in kTaskReadRule, and taskMissing compares with it too. It has to stay
// defined above both rules, since objects of one file are initialised in the order of their
// definitions.
const Api::ReadRule kEditRule{
    .refusal = Api::wordedBy(
        {
            {u"no_permission"_s, u"Нет права на правку задачи."_s},
            {kNoTask, u"Задача не найдена."_s},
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
        },
        u"Не удалось сохранить правку."_s),
    .failure = Api::noAnswerText};

const Api::ReadRule kChatFileRule{.refusal = Api::wordedBy(
                                      {
                                          {u"too_large"_s, u"Файл слишком большой (максимум 25 МБ)."_s},
                                          {u"no_permission"_s, u"Нет прав на это действие."_s},
                                          {u"empty_file"_s, u"Файл пустой."_s},
                                          {u"missing_fields"_s, u"Не удалось прочитать файл."_s},
                                      },
                                      u"Не удалось загрузить файл."_s),
                                  .failure = Api::noAnswerText};

// Writes only what the edit holds: an absent optional leaves its key out, while one that holds ""
// sends the empty text. An edit of the title alone gives a body of actorEmail and title.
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
    // The test asks whether the edit holds a list, not whether the list has entries, so an empty
    // list is still sent and the server can answer it with no_proekt.
    if (changes.proekty)
        body.add(u"proekty"_s, ProektShare::toJson(*changes.proekty));
    text(u"deliveryDate"_s, changes.deliveryDate);
    // The sums go out as text, exactly as the edit holds them; nothing is parsed or rounded here.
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
    // A percent of 0 is sent too, since the test is on the optional and not on its number.
    if (changes.deliveryPercent)
        body.add(u"deliveryPercent"_s, *changes.deliveryPercent);
    return body;
}

const Api::ReadRule kTaskChatReplyRule{.refusal = Api::wordedBy({}, u"Сообщение не отправлено"_s),
                                       .failure = Api::saying(u"Сообщение не отправлено"_s)};

} // namespace

QCoro::Task<Api::Result<TaskDetail>> fetchTask(qint64 taskId)
{
    const Api::Reply reply = co_await Api::get(kTaskPrefix + idPath(taskId), kTaskReadTimeout);
    // A refusal or a lost connection passes through as readObject worded it. An answer that
    // arrives whole but does not make a TaskDetail becomes an "unreadable" failure, so a caller
    // never gets a half-read task.
    co_return Api::readObject(reply, kTaskReadRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<TaskDetail> {
            if (auto detail = TaskDetail::fromJson(answer))
                return std::move(*detail);
            return Api::fail(Api::unreadable(reply, kTaskReadRule));
        });
}

// True only for a refusal with the code bad_id. Other failures say nothing about whether the task
// exists, and taskGone relies on that difference.
bool taskMissing(const Api::Failure &failure)
{
    return failure.refused() && failure.code == kNoTask;
}

QString taskRecord(qint64 taskId)
{
    return u"supply task %1"_s.arg(taskId);
}

Api::DoneLook taskShows(qint64 taskId, std::function<bool(const TaskDetail &)> shows)
{
    // The closure owns the test and the coroutine reads it there after the wait, so the look has
    // to outlive the task it returns. A failed fetch stays a failure, which keeps "could not tell"
    // apart from false, "not done".
    return [taskId, shows = std::move(shows)]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<TaskDetail> task = co_await fetchTask(taskId);
        co_return task.map([&shows](const TaskDetail &read) { return shows(read); });
    };
}

Api::DoneLook taskGone(qint64 taskId)
{
    return [taskId]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<TaskDetail> task = co_await fetchTask(taskId);
        // Here the refusal is the proof of success, so taskShows, which would pass it on as a
        // failure, cannot serve. bad_id gives true, a task that still opens gives false, and other
        // failures are passed on.
        if (!task && taskMissing(task.error()))
            co_return true;
        co_return task.map([](const TaskDetail &) { return false; });
    };
}

QCoro::Task<Api::Result<>> taskTake(Api::Flight &flight, qint64 taskId, QString actorEmail)
{
    // This is no coroutine of its own: the request is complete before taskAction starts, and its
    // task is handed straight on.
    return taskAction(flight,
                      Api::ActionRequest::post(u"/desk/task/%1/take"_s.arg(taskId), actorBody(actorEmail),
                                               kTaskActionTimeout),
                      u"Не удалось. Проверьте права."_s);
}

Api::DoneLook taskTaken(qint64 taskId, QString actorEmail)
{
    return taskShows(taskId, [actorEmail](const TaskDetail &read) {
        // Both halves are needed: the status alone would also fit a task that somebody else took
        // first.
        return read.task.status == u"in_work" &&
               read.task.assigneeEmail.compare(actorEmail, Qt::CaseInsensitive) == 0;
    });
}

QCoro::Task<Api::Result<>> deleteTask(Api::Flight &flight, qint64 taskId, QString actorEmail)
{
    return taskAction(flight,
                      Api::ActionRequest::post(u"/desk/task/%1/delete"_s.arg(taskId), actorBody(actorEmail),
                                               kTaskActionTimeout),
                      u"Не удалось удалить задачу"_s);
}

QCoro::Task<Api::Result<>> taskChatReply(Api::Flight &flight, qint64 taskId, QString actorEmail, QString text,
                                         qint64 replyTo)
{
    // The id of the message answered travels as decimal text, not as a JSON number.
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"text"_s, text}, {u"replyTo"_s, QString::number(replyTo)}};
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/desk/task/%1/chat"_s.arg(taskId), body, kTaskActionTimeout));
    co_return Api::readAction(reply, kTaskChatReplyRule);
}

Api::DoneLook taskChatHolds(qint64 taskId, QString actorEmail, QString text, qint64 sentAt)
{
    return [taskId, actorEmail, text, sentAt]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<TaskDetail> task = co_await fetchTask(taskId);
        co_return task.map([&](const TaskDetail &read) {
            // taskChatReply returns no message id, so the message is known by its author, its
            // exact text and its time. The time keeps an older message with the same words from
            // passing for this one. With sentAt at 1 000 000 ms, a stamp of 880 000 ms or later
            // counts.
            return std::any_of(read.chat.cbegin(), read.chat.cend(), [&](const ChatMsg &message) {
                return message.authorEmail == actorEmail && message.text == text &&
                       message.createdAt >= sentAt - kClockSlackMs;
            });
        });
    };
}

QCoro::Task<Api::Result<>> deleteTaskMessage(Api::Flight &flight, qint64 taskId, qint64 messageId,
                                             QString actorEmail)
{
    return taskAction(flight,
                      Api::ActionRequest::post(u"/desk/task/%1/chat/%2/delete"_s.arg(taskId).arg(messageId),
                                               actorBody(actorEmail), kTaskActionTimeout),
                      u"Не удалось удалить сообщение"_s);
}

Api::DoneLook taskMessageGone(qint64 taskId, qint64 messageId)
{
    // Needs the task itself to be readable: if the whole task has gone, the look ends as a failure
    // and not as true.
    return taskShows(taskId, [messageId](const TaskDetail &read) { return !messageOf(read, messageId); });
}

QCoro::Task<Api::Result<>> cancelTask(Api::Flight &flight, qint64 taskId, QString actorEmail, QString reason,
                                      CancelWording words)
{
    // The reason is not checked here; when the server refuses it, words supplies the sentence.
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"reason"_s, reason}};
    return cancelPost(
        flight, Api::ActionRequest::post(u"/desk/task/%1/cancel"_s.arg(taskId), body, kTaskActionTimeout),
        words);
}

QCoro::Task<Api::Result<>> uncancelTask(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                        CancelWording words)
{
    return cancelPost(flight,
                      Api::ActionRequest::post(u"/desk/task/%1/uncancel"_s.arg(taskId), actorBody(actorEmail),
                                               kTaskActionTimeout),
                      words);
}

Api::DoneLook taskCancelled(qint64 taskId, bool cancelled)
{
    // cancelled is the state hoped for: true after cancelTask, false after uncancelTask.
    return taskShows(taskId,
                     [cancelled](const TaskDetail &read) { return read.task.isCancelled() == cancelled; });
}

QCoro::Task<Api::Result<>> cancelTaskCheck(qint64 taskId, QString actorEmail, CancelWording words)
{
    // The e-mail is encoded because a "+" or "&" in it would change the meaning of the query.
    const Api::Reply reply = co_await Api::get(
        kTaskPrefix + idPath(taskId, u"/cancel-check?actor="_s + Api::uriComponent(actorEmail)),
        kTaskActionTimeout);
    // Read as a cancel is (cancelPost).
    const Api::ReadRule rule{.missingCode = kCancelError,
                             .emptyCodeIsMissing = true,
                             .refusal = Api::wordedWith(words),
                             .failure = Api::noAnswerText};
    co_return Api::readObject(reply, rule).and_then([&](const QJsonObject &answer) -> Api::Result<> {
        // An accepted check may still name what keeps the task from being cancelled.
        const QString block = Api::asText(answer.value(u"block"));
        // No block means that the task may be cancelled.
        if (block.isEmpty())
            return {};
        // Gives the block the shape of an ordinary refusal, with the block as its code, so a
        // caller handles both in one way.
        return Api::fail({.kind = Api::FailureKind::Refused,
                          .words = words(block),
                          .code = block,
                          .status = reply.status,
                          .answer = answer});
    });
}

QCoro::Task<Api::Result<>> taskToPlan(Api::Flight &flight, qint64 taskId, QString actorEmail, TaskToPlan plan)
{
    // Unlike editBody, this puts every key in the body whatever its value, so an unused potKey or
    // a false isBalance goes along. What is missing or does not fit comes back as a code that
    // kToPlanRule words.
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
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/desk/task/%1/to-plan"_s.arg(taskId), body, kToPlanTimeout));
    co_return Api::readAction(reply, kToPlanRule);
}

Api::DoneLook taskInPlan(qint64 taskId)
{
    // Sent to the plan, the task leaves the statuses it could be sent from.
    return taskShows(taskId, [](const TaskDetail &read) { return read.task.status == u"in_plan"; });
}

QCoro::Task<Api::Result<QString>> editTask(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                           TaskEdit changes)
{
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(
        u"/desk/task/%1/edit"_s.arg(taskId), editBody(actorEmail, changes), kEditTimeout));
    // Only the text under "details" is handed on; a caller that wants the task as it now stands
    // has to fetch it.
    co_return Api::readObject(reply, kEditRule).map([](const QJsonObject &done) {
        return Api::asText(done.value(u"details"));
    });
}

Api::DoneLook taskEdited(qint64 taskId, TaskEdit changes)
{
    // A blank task fills the read side of the pairs, since only the side of the edit is looked at
    // here.
    const TaskDetail none;
    const auto named = editedTexts(changes, none);
    // An edit of paidTotal alone has no text to compare. Without this test all_of below would skip
    // every pair and return true, and any read would count as proof. An empty DoneLook is returned
    // instead, as a read cannot settle such an edit.
    if (std::none_of(named.cbegin(), named.cend(), [](const auto &text) { return text.first.has_value(); }))
        return {};
    return taskShows(taskId, [changes](const TaskDetail &read) {
        const auto texts = editedTexts(changes, read);
        // Pairs the edit does not name are skipped, so an edit of title and paidTotal is judged by
        // the title alone. Both sides are trimmed, so a title sent with a trailing space still
        // matches one stored without it.
        return std::all_of(texts.cbegin(), texts.cend(), [](const auto &text) {
            return !text.first || text.first->trimmed() == text.second.trimmed();
        });
    });
}

QCoro::Task<Api::Result<>> taskChatFile(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                        QString fileName, QByteArray bytes, QString text,
                                        Api::Progress progress)
{
    // Base64 makes 4 characters of every 3 bytes, so a file of 3 000 000 bytes adds 4 000 000
    // characters to the body. The result is plain ASCII, which is why fromLatin1 loses nothing.
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail},
        {u"fileName"_s, fileName},
        {u"text"_s, text},
        {u"base64"_s, QString::fromLatin1(bytes.toBase64())},
    };
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/desk/task/%1/chat-file"_s.arg(taskId), body, kChatFileTimeout)
            .withProgress(std::move(progress)));
    co_return Api::readAction(reply, kChatFileRule);
}

QString taskFileRecord(qint64 taskId, const QString &fileName)
{
    // Task 7 with "scan.pdf" gives "7|scan.pdf". The name goes in last because a "%2" inside a
    // file name put in earlier would be taken for a marker by the next arg().
    return u"%1|%2"_s.arg(taskId).arg(fileName);
}

Api::DoneLook taskChatFileHolds(qint64 taskId, QString actorEmail, QString fileName, qint64 sentAt)
{
    return taskShows(taskId, [actorEmail, fileName, sentAt](const TaskDetail &read) {
        return std::any_of(read.chat.cbegin(), read.chat.cend(), [&](const ChatMsg &message) {
            // The test on fileId keeps messages without a file out. The text sent along with the
            // file is not compared, and the time has the same two minutes of slack as in
            // taskChatHolds.
            return message.fileId > 0 && message.authorEmail == actorEmail && message.fileName == fileName &&
                   message.createdAt >= sentAt - kClockSlackMs;
        });
    });
}

QString chatFileUrl(qint64 taskId, qint64 fileId)
{
    // Task 7 and file 12 give the path "/desk/task/7/chat-file/12", which urlText then turns into
    // the address.
    return Api::urlText(kTaskPrefix + idPath(taskId, u"/chat-file/%1"_s.arg(fileId)));
}

QCoro::Task<Api::Result<>> editTaskChatMessage(Api::Flight &flight, qint64 taskId, qint64 messageId,
                                               QString actorEmail, QString text)
{
    // The body, the time limit and the reading of the reply come from the shared message-edit
    // helpers, so the rules and timeouts above do not apply to this action.
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/desk/task/%1/chat/%2/edit"_s.arg(taskId).arg(messageId),
                                 messageEditBody(actorEmail, text), messageEditTimeout()));
    co_return readMessageEdit(reply);
}

Api::DoneLook taskMessageReads(qint64 taskId, qint64 messageId, QString text)
{
    return taskShows(taskId, [messageId, text](const TaskDetail &read) {
        // A message that is no longer in the chat counts as not edited. The text is compared
        // exactly, without the trimming of taskEdited, so it has to be passed in the form the chat
        // gives back.
        const ChatMsg *message = messageOf(read, messageId);
        return message && message->text == text;
    });
}

} // namespace ApiClient
