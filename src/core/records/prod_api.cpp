#include "core/records/prod_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/records/list_answer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kNoAccess = u"Нет доступа к разделу «Производство»."_s;
const QString kNotAllSupplied =
    u"Нельзя сдать: часть позиций блока ещё в снабжении. Блок передаётся целиком — дождитесь поставки."_s;
const QString kNotAllDone =
    u"Нельзя сдать: не все позиции блока дошли до «Готовности». Блок передаётся целиком."_s;

// Which answers a read accepts: most need status 200, some also `ok` true; the kitting list reads any status.
// A read that does not need `ok` still fails on one that is there and not true: that answer refuses.
struct ReadRule
{
    bool needs200 = true;
    bool needsOk = false;
    bool keyRequired = false; // a missing list key fails instead of reading as empty
};

bool statusReadable(const Api::Reply &reply, ReadRule rule)
{
    return reply.completed && (!rule.needs200 || reply.status == 200);
}

bool okReadable(const QJsonObject &answer, ReadRule rule)
{
    return Api::readVerdict(answer, {.absentOkAccepts = !rule.needsOk}).ok;
}

std::optional<QJsonObject> readableObject(const Api::Reply &reply, ReadRule rule)
{
    if (!statusReadable(reply, rule))
        return std::nullopt;
    auto answer = reply.object();
    if (answer && !okReadable(*answer, rule))
        return std::nullopt;
    return answer;
}

// The list is read straight from the answer's bytes (long lists are the norm here).
template <typename Record>
QCoro::Task<ListRead<Record>> readList(QString path, Api::Timeout timeout, QLatin1StringView key,
                                       ReadRule rule = {})
{
    const Api::Reply reply = co_await Api::get(path, timeout);
    if (!statusReadable(reply, rule))
        co_return answeredWhen(failedRead<ListRead<Record>>(), reply.completed);
    auto read = readListAnswer<Record>(reply.body, key);
    if (!read || !okReadable(read->answer, rule) || (rule.keyRequired && !read->answer.contains(key)) ||
        !read->records)
        co_return answeredWhen(failedRead<ListRead<Record>>(), reply.completed);
    co_return ListRead<Record>{std::move(*read->records), false};
}

QJsonArray idList(const QList<qint64> &ids)
{
    QJsonArray list;
    for (qint64 id : ids)
        list.append(id);
    return list;
}

QString idPath(const QString &prefix, qint64 id, const QString &suffix = {})
{
    return prefix + QString::number(id) + suffix;
}

} // namespace

QString ApiClient::prodFileUrl(qint64 id)
{
    return Api::urlText(idPath(u"/prod/file/"_s, id));
}

QCoro::Task<ListRead<ProdItem>> ApiClient::prodAllNodes()
{
    return readList<ProdItem>(u"/prod/nodes"_s, 30s, "items"_L1);
}

QCoro::Task<ListRead<ProdProject>> ApiClient::prodProjects()
{
    return readList<ProdProject>(u"/prod/projects"_s, 20s, "items"_L1);
}

QCoro::Task<ListRead<ProdTask>> ApiClient::prodTasks(QString area, QStringList stages, bool withNodes)
{
    Api::QueryItems query{{u"area"_s, area}, {u"stages"_s, stages.join(u',')}};
    if (withNodes)
        query.append({u"nodes"_s, u"1"_s});
    return readList<ProdTask>(Api::withQuery(u"/prod/tasks"_s, query), 30s, "items"_L1);
}

QCoro::Task<ListRead<ProdItem>> ApiClient::prodAreaItems(QStringList stages, bool nodes)
{
    Api::QueryItems query{{u"stages"_s, stages.join(u',')}};
    if (nodes)
        query.append({u"nodes"_s, u"1"_s});
    return readList<ProdItem>(Api::withQuery(u"/prod/area"_s, query), 30s, "items"_L1);
}

QCoro::Task<ListRead<ProdItem>> ApiClient::prodSupplyTaskItems(qint64 supplyTaskId)
{
    return readList<ProdItem>(idPath(u"/prod/supply-task/"_s, supplyTaskId, u"/items"_s), 30s, "items"_L1,
                              {.needsOk = true});
}

QCoro::Task<ProdTree> ApiClient::prodProject(qint64 projectId)
{
    const Api::Reply reply = co_await Api::get(idPath(u"/prod/project/"_s, projectId), 30s);
    const auto answer = readableObject(reply, {.needsOk = true});
    if (!answer)
        co_return ProdTree{{}, std::nullopt, true};
    auto items = readRecords<ProdItem>(answer->value(u"items"));
    if (!items)
        co_return ProdTree{{}, std::nullopt, true};
    const QJsonValue project = answer->value(u"project");
    co_return ProdTree{
        std::move(*items),
        project.isObject() ? std::optional(ProdProject::fromJson(project.toObject())) : std::nullopt, false};
}

QCoro::Task<ListRead<ProdTask>> ApiClient::prodKomplTasks()
{
    return readList<ProdTask>(u"/prod/kompl"_s, 30s, "tasks"_L1,
                              {.needs200 = false, .needsOk = true, .keyRequired = true});
}

QCoro::Task<ListRead<ProdLogEntry>> ApiClient::prodItemLog(qint64 itemId)
{
    return readList<ProdLogEntry>(idPath(u"/prod/item/"_s, itemId, u"/log"_s), 30s, "log"_L1,
                                  {.needsOk = true});
}

QCoro::Task<ProdSummary> ApiClient::prodSummary()
{
    const Api::Reply reply = co_await Api::get(u"/prod/summary"_s, 20s);
    const auto answer = readableObject(reply, {});
    if (!answer)
        co_return ProdSummary{0, {}, true};
    const QJsonValue stages = answer->value(u"stages");
    if (!stages.isNull() && !stages.isUndefined() && !stages.isObject())
        co_return ProdSummary{0, {}, true};
    ProdSummary summary;
    const QJsonObject counts = stages.toObject();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        summary.stages.insert(it.key(), Api::asInt(it.value()));
    summary.projects = Api::asInt(answer->value(u"projects"));
    co_return summary;
}

QCoro::Task<ListRead<ProdFileRef>> ApiClient::prodProjectFiles(qint64 projectId)
{
    return readList<ProdFileRef>(idPath(u"/prod/project/"_s, projectId, u"/files"_s), 30s, "items"_L1);
}

QCoro::Task<std::optional<QByteArray>> ApiClient::prodDownloadFile(qint64 fileId)
{
    const Api::Reply reply = co_await Api::get(idPath(u"/prod/file/"_s, fileId), 60s);
    if (!reply.ok200())
        co_return std::nullopt;
    co_return reply.body;
}

QCoro::Task<ActionResult> ApiClient::prodDeleteProject(qint64 projectId, QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}};
    const Api::Reply reply =
        co_await Api::post(idPath(u"/prod/project/"_s, projectId, u"/delete"_s), body, 60s);
    co_return ActionResult::from(reply, {{u"no_permission"_s, u"Нет права «Запуск проекта»."_s}},
                                 u"Не удалось удалить проект."_s);
}

QCoro::Task<ActionResult> ApiClient::prodSetItemState(qint64 itemId, QString state, QString email,
                                                      QString area)
{
    const Api::JsonBody body{
        {u"id"_s, itemId}, {u"state"_s, state}, {u"area"_s, area}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/prod/item/state"_s, body, 30s);
    const ErrorMessages messages{
        {u"children_not_ready"_s, u"Ещё не все детали готовы — собирать нечем."_s},
        {u"no_permission"_s, kNoAccess},
        {u"supply_pending"_s,
         u"Позиция в заявке у снабжения. Отметка встанет сама, когда поставку закроют на 100%."_s},
        {u"blank_not_ready"_s,
         u"Заготовка ещё не готова. Отметить работу выполненной нельзя, пока смежный участок не сдаст свою "
         u"часть — посмотрите плашку «ЖДЁМ ЗАГОТОВКУ» на строке."_s}};
    co_return ActionResult::from(reply, messages, u"Не удалось сохранить отметку."_s);
}

QCoro::Task<ActionResult> ApiClient::prodSetItemArea(qint64 itemId, QString area, bool done, QString email)
{
    return prodSetItemState(itemId, done ? u"done"_s : u"wait"_s, email, area);
}

QCoro::Task<ActionResult> ApiClient::prodItemsStage(QList<qint64> itemIds, QString stage, QString email)
{
    const Api::JsonBody body{{u"itemIds"_s, idList(itemIds)}, {u"stage"_s, stage}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/prod/items/stage"_s, body, 40s);
    const ErrorMessages messages{{u"no_permission"_s, kNoAccess},
                                 {u"nothing"_s, u"Двигать нечего: выбранные позиции в снабжении."_s}};
    co_return ActionResult::from(reply, messages, u"Не удалось перевести позиции."_s);
}

QCoro::Task<ActionResult> ApiClient::prodMoveTask(qint64 taskId, QString stage, QString email)
{
    const Api::JsonBody body{{u"stage"_s, stage}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await Api::post(idPath(u"/prod/task/"_s, taskId, u"/stage"_s), body, 30s);
    ActionResult result = ActionResult::from(reply, {}, u"Не удалось перевести задачу."_s);
    const auto answer = reply.object();
    if (!result.ok && answer && Api::readVerdict(*answer).code == "supply_pending"_L1) {
        const qint64 pending = Api::asInt(answer->value(u"pending"));
        QString text =
            u"Нельзя перевести в «Готовность»: "_s + (pending >= 1 ? QString::number(pending) : QString()) +
            u" позиций блока ещё в снабжении. Этап откроется, когда поставка будет закрыта на 100%."_s;
        result.error = text.replace(u"  "_s, u" "_s);
    }
    co_return result;
}

QCoro::Task<ActionResult> ApiClient::prodItemsKompl(qint64 taskId, QList<qint64> itemIds, QString email)
{
    const Api::JsonBody body{
        {u"taskId"_s, taskId}, {u"itemIds"_s, idList(itemIds)}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/prod/items/kompl"_s, body, 40s);
    const ErrorMessages messages{
        {u"no_permission"_s, kNoAccess},
        {u"nothing"_s, u"Сдать нечего: позиции ещё не в «Готовности» или ждут снабжение."_s},
        {u"supply_pending"_s, kNotAllSupplied},
        {u"not_done"_s, kNotAllDone}};
    co_return ActionResult::from(reply, messages, u"Не удалось сдать на комплектацию."_s);
}

QCoro::Task<ActionResult> ApiClient::prodTaskKompl(qint64 taskId, QString action, QString email)
{
    const Api::JsonBody body{{u"taskId"_s, taskId}, {u"action"_s, action}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/prod/task/kompl"_s, body, 30s);
    const ErrorMessages messages{{u"not_ready"_s, u"Задача ещё не на «Готовности» — передавать нечего."_s},
                                 {u"supply_pending"_s, kNotAllSupplied},
                                 {u"not_done"_s, kNotAllDone},
                                 {u"already_sent"_s, u"Задача уже на комплектации."_s},
                                 {u"not_sent"_s, u"Эта задача не передавалась на комплектацию."_s},
                                 {u"no_permission"_s, kNoAccess}};
    co_return ActionResult::from(reply, messages, u"Не удалось выполнить."_s);
}

QCoro::Task<ProdLinkResult> ApiClient::prodSupplyLink(qint64 taskId, QList<qint64> itemIds, QString email)
{
    const Api::JsonBody body{
        {u"taskId"_s, taskId}, {u"itemIds"_s, idList(itemIds)}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/prod/supply-link"_s, body, 300s);
    const auto answer = reply.object();
    if (!answer)
        co_return ProdLinkResult{u"Заявка создана, но связь с сервером пропала — чертежи не прикрепились."_s};
    if (Api::readVerdict(*answer).ok)
        co_return ProdLinkResult{
            {}, Api::asInt(answer->value(u"files")), Api::asInt(answer->value(u"linked")), true};
    if (Api::readVerdict(*answer).code == "no_permission"_L1)
        co_return ProdLinkResult{kNoAccess};
    co_return ProdLinkResult{u"Заявка создана, но чертежи прикрепить не удалось."_s};
}
