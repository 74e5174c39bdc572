/*
 * Creates a supply task, uploads its files and settles a creation whose answer was lost.
 * createSupplyTask posts the form and returns the ids that attachFile needs, so uploads come
 * second. For the lost answer, authoredTaskIds is read before the creation and its set is handed
 * to createdTaskLook, which later looks for a task of that title outside the set. Both reads go
 * through authoredTasks, so they select titles by the same test.
 */
#include "core/records/task_create_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/records/desk_task.h"
#include "core/records/list_answer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kCreateTaskTimeout = std::chrono::seconds(40);
constexpr auto kAttachFileTimeout = std::chrono::seconds(120);
constexpr auto kAuthoredTimeout = std::chrono::seconds(20);

// This code has no row in kCreateRule: createSupplyTask writes its sentence from the field names
// in the answer.
const auto kMissingFields = u"missing_fields"_s;

const Api::ReadRule kCreateRule{
    .refusal = Api::wordedBy(
        {
            {u"no_permission"_s, u"Нет прав на создание задачи."_s},
            {u"client_no_access"_s,
             u"Клиента сервиса проектом может указать только тот, у кого есть доступ к Сервисному отделу."_s},
            {u"bad_zakazchik"_s, u"Неизвестный заказчик. Обновите список и попробуйте снова."_s},
            {u"bad_prioritet"_s, u"Неизвестный приоритет."_s},
            {u"yougile_failed"_s, u"Не удалось создать задачу. Обратитесь к администратору."_s},
            {u"db_failed"_s, u"Не удалось сохранить задачу. Обратитесь к администратору."_s},
        },
        u"Не удалось создать задачу. Обратитесь к администратору."_s),
    // Every exchange without a readable answer is told as the connection's fault.
    .failure = Api::saying(u"Нет связи с сервером. Проверьте интернет."_s),
};

const Api::ReadRule kAttachRule{
    .refusal = Api::wordedBy(
        {
            {u"no_permission"_s, u"Нет прав на прикрепление файла."_s},
            {u"disk_write_failed"_s, u"Не удалось сохранить файл на сервере."_s},
            {u"bad_base64"_s, u"Файл повреждён или пустой."_s},
            {u"empty_file"_s, u"Файл повреждён или пустой."_s},
        },
        u"Не удалось прикрепить файл."_s),
    .failure = Api::saying(u"Файл слишком большой или нет связи."_s),
};

// "Заполните поля: " and the names the server listed.
QString missingFieldsText(const QJsonObject &answer)
{
    // Fields "title" and "deadline" give "Заполните поля: title, deadline"; the names are shown as
    // the server sent them, untranslated.
    return u"Заполните поля: "_s + Api::asTexts(answer.value(u"fields")).join(u", "_s);
}

// The author's tasks titled `title`, as the department's list shows them to him.
QCoro::Task<Api::Result<QList<DeskTask>>> authoredTasks(QString actorEmail, QString title)
{
    // The author's address is escaped because a plus sign or an ampersand in it would otherwise
    // change the meaning of the query.
    const QString path = u"/supply-dept/tasks?email="_s + Api::uriComponent(actorEmail) + u"&role=author"_s;
    const Api::Reply reply = co_await Api::get(path, kAuthoredTimeout);
    // The filter runs only on a list that was read; a failed read goes back to the caller as a
    // failure. Capturing `title` by reference is sound because the parameter lives in the
    // coroutine frame and the filter finishes within this statement.
    co_return readLongList<DeskTask>(reply, "tasks"_L1, Api::kOkStatus200)
        .map([&title](LongAnswer<QList<DeskTask>> read) {
            QList<DeskTask> named = std::move(read.payload);
            // Only the server's title is trimmed, and case counts. The title passed in must
            // therefore have no outer spaces, or nothing will match it.
            named.removeIf([&title](const DeskTask &task) { return task.title.trimmed() != title; });
            return named;
        });
}

} // namespace

// The strings and the task are taken by value so that they stay alive in the coroutine frame while
// the request is out. `flight` is only a reference, so the caller must keep it alive until the
// task ends.
QCoro::Task<Api::Result<CreatedTask>> createSupplyTask(Api::Flight &flight, QString actorEmail,
                                                       NewSupplyTask task)
{
    Api::JsonBody body;
    // The deadline travels as decimal text, not as a JSON number: 1700000000000 is sent as
    // "1700000000000". The payer is sent empty, and `proekty` becomes an array of objects that
    // leave out the label.
    body.add(u"actorEmail"_s, actorEmail)
        .add(u"title"_s, task.title)
        .add(u"zakazchik"_s, task.zakazchik)
        .add(u"payer"_s, u""_s)
        .add(u"proekt"_s, task.proekt)
        .add(u"proekty"_s, ProektShare::toJson(task.proekty))
        .add(u"prioritet"_s, task.prioritet)
        .add(u"deadline"_s, QString::number(task.deadline))
        .add(u"assigneeId"_s, task.assigneeId)
        .add(u"assigneeName"_s, task.assigneeName)
        .add(u"taskText"_s, task.taskText);

    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/supply/create-task"_s, body, kCreateTaskTimeout));
    Api::Result<QJsonObject> answer = Api::readObject(reply, kCreateRule);
    if (!answer) {
        // The refusal of missing fields names them, which no table can.
        Api::Failure failure = answer.error();
        // The rule has already put some sentence into `words`; it is overwritten here, while the
        // code and the answer stay in the failure for the caller.
        if (failure.code == kMissingFields)
            failure.words = missingFieldsText(failure.answer);
        co_return Api::fail(std::move(failure));
    }
    co_return CreatedTask{
        .yougileId = Api::asText(answer->value(u"yougileId")),
        .savedId = Api::asInt(answer->value(u"savedId")),
        .quilmoNum = Api::asInt(answer->value(u"quilmoNum")),
    };
}

// A failed read must stay a failure and not turn into an empty set: with an empty set
// createdTaskLook would take an older task of the same title for the new one.
QCoro::Task<Api::Result<QSet<qint64>>> authoredTaskIds(QString actorEmail, QString title)
{
    const Api::Result<QList<DeskTask>> tasks =
        co_await authoredTasks(std::move(actorEmail), std::move(title));
    co_return tasks.map([](const QList<DeskTask> &named) {
        QSet<qint64> ids;
        for (const DeskTask &task : named)
            ids.insert(task.id);
        return ids;
    });
}

// The look owns copies of its arguments, so it can run after the caller's variables are gone, and
// more than once. `found` is shared with the caller: it is filled before the look answers true and
// left alone otherwise. The captures live in the function object, not in the coroutine frame, so
// that object must outlive a read it has started.
Api::DoneLook createdTaskLook(QString actorEmail, QString title, QSet<qint64> known,
                              std::shared_ptr<std::optional<CreatedTask>> found)
{
    return [actorEmail, title, known, found]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<DeskTask>> tasks = co_await authoredTasks(actorEmail, title);
        co_return tasks.map([&known, &found](const QList<DeskTask> &named) {
            for (const DeskTask &task : named) {
                // The first unknown id in list order wins: with 41 and 42 known and a list of 42,
                // 43, the result is 43. Ids below 1 never count. The tracker id stays empty, so a
                // later attachFile identifies the task by savedId alone.
                if (task.id >= 1 && !known.contains(task.id)) {
                    *found = CreatedTask{.yougileId = {}, .savedId = task.id, .quilmoNum = task.quilmoNum};
                    return true;
                }
            }
            return false;
        });
    };
}

QCoro::Task<Api::Result<>> attachFile(Api::Flight &flight, QString actorEmail, QByteArray bytes,
                                      QString fileName, qint64 savedId, QString yougileId)
{
    // Base64 turns every 3 bytes into 4 characters, so a 30 MB file makes a body of about 40 MB,
    // held in memory beside the original bytes. This upload has the longest time limit of the
    // three here.
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail},
        {u"savedId"_s, QString::number(savedId)},
        {u"yougileId"_s, yougileId},
        {u"fileName"_s, fileName},
        {u"base64"_s, QString::fromLatin1(bytes.toBase64())},
    };
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/supply/attach-file"_s, body, kAttachFileTimeout));
    co_return Api::readAction(reply, kAttachRule);
}

} // namespace ApiClient
