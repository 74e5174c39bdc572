/*
 * Turns launch forms and parsed imports into JSON posts and reads the replies back as results.
 * Each ApiClient call sends its body through the flight it is given, then passes the reply to
 * readObject or readAction, in most cases with a rule that words the server's refusal codes for
 * the user. Create and update build their bodies from the same form, while import takes a ready
 * body with the fields prodImportBody gathers. The project id an import yields is what attaching
 * drawings and finishing work on.
 */
#include "production/launch/production_launch_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "production/launch/project_import.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Marks the one deadline that is not a stage. The deadlines given to prodImportBody must use
// exactly this text, or the readiness day would travel among the stage dates.
const auto kReadyKey = u"__ready__"_s;

// Shared by create and update, so a node has the same shape in both requests; the form's order is
// kept.
QList<Api::JsonBody> nodeList(const QList<NewProjectNode> &nodes)
{
    QList<Api::JsonBody> list;
    list.reserve(nodes.size());
    for (const NewProjectNode &node : nodes)
        list.append(node.toJson());
    return list;
}

// The codes are matched as the server spells them. The last text is only the start of a sentence,
// with its bracket left open for wordedByCodeShown to complete.
const Api::ReadRule kProdCreateRule{
    .refusal = Api::wordedByCodeShown(
        {{u"no_permission"_s, u"Нет права «Запуск проекта». Обратитесь к администратору."_s},
         {u"no_num"_s, u"Введите номер проекта."_s},
         {u"bad_num"_s, u"Номер проекта записывается цифрами."_s},
         {u"num_taken"_s, u"Проект с таким номером уже есть в работе."_s},
         {u"no_machine"_s, u"Введите название станка."_s},
         {u"no_node_num"_s, u"У узла не заполнен номер."_s},
         {u"bad_node_num"_s, u"Номер узла записывается цифрами."_s},
         {u"dup_node_num"_s, u"Два узла с одним номером. Номера узлов не повторяются."_s}},
        u"Сервер не принял проект ("_s),
    .failure = Api::noAnswerText};

// Has no wording for no_num, bad_num or num_taken, since an update sends no project number;
// not_found appears instead because an edit names an existing project.
const Api::ReadRule kProdUpdateRule{
    .refusal = Api::wordedByCodeShown({{u"no_permission"_s, u"Нет права «Запуск проекта»."_s},
                                       {u"no_machine"_s, u"Введите название станка."_s},
                                       {u"no_node_num"_s, u"У узла не заполнен номер."_s},
                                       {u"bad_node_num"_s, u"Номер узла записывается цифрами."_s},
                                       {u"dup_node_num"_s, u"Два узла с одним номером."_s},
                                       {u"not_found"_s, u"Проект не найден."_s}},
                                      u"Не удалось сохранить ("_s),
    .failure = Api::noAnswerText};

// The texts spell out the order of work: the main project and its nodes come first, then a folder
// is loaded into one node, and a loaded node must be cleared before it is loaded again. "499.3"
// reads as node 3 of project 499.
const Api::ReadRule kProdImportRule{
    .refusal = Api::wordedByCodeShown(
        {{u"no_permission"_s, u"Нет права «Запуск проекта». Обратитесь к администратору."_s},
         {u"already_loaded"_s, u"Такой проект уже загружен.\nОдин проект — одна заявка. Чтобы залить заново, "
                               u"сначала удалите проект из списка."_s},
         {u"no_items"_s, u"В таблице не нашлось ни одной строки."_s},
         {u"no_name"_s, u"В таблице пустая ячейка C3 — там должно быть имя проекта."_s},
         {u"bad_num_format"_s, u"В имени проекта нет номера узла.\nОжидается вид «499.3 …»: номер основного "
                               u"проекта, точка, номер узла."_s},
         {u"base_not_found"_s,
          u"Основной проект не заведён.\nСначала создайте проект кнопкой «Создать проект» "
          u"и заведите в нём узлы, потом грузите папку."_s},
         {u"node_not_found"_s, u"Узел не найден.\nПожалуйста, обратитесь к начальнику производства."_s},
         {u"node_already_loaded"_s,
          u"В этот узел таблица уже загружена.\nЧтобы залить заново, сначала удалите "
          u"прежнюю загрузку из списка запущенных проектов."_s}},
        u"Сервер не принял проект ("_s),
    .failure = Api::noAnswerText};

// Gives no refusal or failure wording, so both stay at the defaults of ReadRule.
const Api::ReadRule kProdFinishRule{.absentOkAccepts = true};

} // namespace

Api::JsonBody NewProjectNode::toJson() const
{
    return Api::JsonBody{{u"num"_s, num}, {u"name"_s, name}, {u"dueDate"_s, prodDayMillis(dueDate)}};
}

qint64 prodDayMillis(const std::optional<QDate> &day)
{
    // startOfDay() uses the time zone of this computer: at UTC+3 the value is 10800000 less than
    // for the same day in UTC. An unset day and an invalid one both give 0.
    // LaunchActions::updatedLook compares the project's ship date with this result, so a change
    // here alters both what is sent and how an edit is recognised as done.
    return day && day->isValid() ? day->startOfDay().toMSecsSinceEpoch() : 0;
}

Api::JsonBody prodImportBody(const QString &actorEmail, const ProdParsedProject &project,
                             const ProjectImportDeadlines &deadlines)
{
    QList<Api::JsonBody> items;
    items.reserve(project.items.size());
    for (const ProdParsedItem &item : project.items)
        items.append(item.toJson());
    Api::JsonBody stageDates;
    qint64 readyDate = 0;
    // With the entries "cut" = 100 and "__ready__" = 200, stageDates gets only "cut" and readyDate
    // becomes 200. Without a readiness entry readyDate stays 0, the same value prodDayMillis gives
    // for no day.
    for (const auto &[stage, millis] : deadlines) {
        if (stage == kReadyKey)
            readyDate = millis;
        else
            stageDates.add(stage, millis);
    }
    // The node name is worked out here from the project's name and number; the full name is sent
    // beside it.
    Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                       {u"name"_s, project.name},
                       {u"nodeName"_s, prodNodeNameFromHead(project.name, project.num)},
                       {u"num"_s, project.num},
                       {u"subtype"_s, project.subtype},
                       {u"zayavka"_s, project.zayavka},
                       {u"customer"_s, project.customer},
                       {u"sourcePath"_s, project.sourcePath}};
    body.add(u"items"_s, items).add(u"stageDates"_s, stageDates).add(u"readyDate"_s, readyDate);
    return body;
}

// The form and the e-mail are copies held by the coroutine, but flight is a reference, so the
// caller must keep it alive until the task completes.
QCoro::Task<Api::Result<ProdCreated>> ApiClient::prodCreate(Api::Flight &flight, QString actorEmail,
                                                            NewProjectForm form)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"num"_s, form.num},
                       {u"machine"_s, form.machine},  {u"customer"_s, form.customer},
                       {u"city"_s, form.city},        {u"shipDate"_s, prodDayMillis(form.shipDate)}};
    body.add(u"nodes"_s, nodeList(form.nodes));
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/prod/create"_s, body, 60s));
    // map converts only a reply that was read successfully; a refusal or a missing answer passes
    // through with its text.
    co_return Api::readObject(reply, kProdCreateRule).map([](const QJsonObject &created) {
        return ProdCreated{readId(created.value(u"projectId")), Api::asInt(created.value(u"taskNum"))};
    });
}

// Sends the fields of prodCreate with projectId in place of the number. The nodes go as the form's
// full list, not as a difference from the earlier ones. The caller learns just success or failure.
QCoro::Task<Api::Result<>> ApiClient::prodUpdate(Api::Flight &flight, QString actorEmail, qint64 projectId,
                                                 NewProjectForm form)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"projectId"_s, projectId},
                       {u"machine"_s, form.machine},  {u"customer"_s, form.customer},
                       {u"city"_s, form.city},        {u"shipDate"_s, prodDayMillis(form.shipDate)}};
    body.add(u"nodes"_s, nodeList(form.nodes));
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/prod/update"_s, body, 60s));
    co_return Api::readAction(reply, kProdUpdateRule);
}

QCoro::Task<Api::Result<qint64>> ApiClient::prodImport(Api::Flight &flight, Api::JsonBody body)
{
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/prod/import"_s, body, 120s));
    co_return Api::readObject(reply, kProdImportRule).map([](const QJsonObject &imported) {
        return readId(imported.value(u"projectId"));
    });
}

QCoro::Task<Api::Result<bool>> ApiClient::prodAttachDxf(Api::Flight &flight, QString actorEmail,
                                                        qint64 projectId, QString designation, QString pp,
                                                        QString fileName, QByteArray bytes)
{
    // Base64 turns 3 bytes into 4 characters, and QString keeps 2 bytes for each: a drawing at the
    // 64 MiB limit of prodSendFiles becomes about 85 million-odd characters' worth, roughly 171
    // MiB in memory. fromLatin1 loses nothing, as base64 is plain ASCII.
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail},   {u"projectId"_s, projectId},
        {u"designation"_s, designation}, {u"pp"_s, pp},
        {u"fileName"_s, fileName},       {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    // Only the JSON value true ties the file; a file the server refused is tied to nothing.
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/prod/attach-dxf"_s, body, 120s));
    // An error and a false differ: an error means the sending failed, false that the reply was
    // accepted without a match. prodSendFiles counts the first as not sent and the second as sent
    // but not matched.
    co_return Api::readObject(reply).map(
        [](const QJsonObject &attached) { return Api::asFlag(attached.value(u"matched")); });
}

QCoro::Task<Api::Result<>> ApiClient::prodFinish(Api::Flight &flight, qint64 projectId)
{
    // The project id is the whole request, and it is also what LaunchActions::finishKey names the
    // action by.
    const Api::JsonBody body{{u"projectId"_s, projectId}};
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/prod/finish"_s, body, 60s));
    co_return Api::readAction(reply, kProdFinishRule);
}
