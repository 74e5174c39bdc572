#include "core/records/prod_api.h"

#include "core/net/answer_reader.h"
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

// How the reads take an answer: status 200, and `ok` true where the answer carries it (an answer with `ok`
// not true refuses everywhere). Some reads ask for `ok` outright; the kitting list reads any status.
const Api::ReadRule &kRead = Api::kStatus200;
const Api::ReadRule &kOkRead = Api::kOkStatus200;
const Api::ReadRule kKomplRead{};

// The list is read straight from the answer's bytes (long lists are the norm here). keyRequired: a missing
// list fails instead of reading as empty.
template <typename Record>
QCoro::Task<Api::Result<QList<Record>>> getList(QString path, Api::Timeout timeout, QLatin1StringView key,
                                                Api::ReadRule rule = kRead, bool keyRequired = false)
{
    const Api::Reply reply = co_await Api::get(path, timeout);
    auto read = readLongList<Record>(reply, key, rule);
    if (read && keyRequired && !read->answer.contains(key))
        co_return Api::fail(Api::malformed(reply, rule));
    co_return std::move(read).map([](LongAnswer<QList<Record>> list) { return std::move(list.payload); });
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

QCoro::Task<Api::Result<QList<ProdItem>>> ApiClient::prodAllNodes()
{
    return getList<ProdItem>(u"/prod/nodes"_s, 30s, "items"_L1);
}

QCoro::Task<Api::Result<QList<ProdProject>>> ApiClient::prodProjects()
{
    return getList<ProdProject>(u"/prod/projects"_s, 20s, "items"_L1);
}

QCoro::Task<Api::Result<QList<ProdTask>>> ApiClient::prodTasks(QString area, QStringList stages,
                                                               bool withNodes)
{
    Api::QueryItems query{{u"area"_s, area}, {u"stages"_s, stages.join(u',')}};
    if (withNodes)
        query.append({u"nodes"_s, u"1"_s});
    return getList<ProdTask>(Api::withQuery(u"/prod/tasks"_s, query), 30s, "items"_L1);
}

QCoro::Task<Api::Result<QList<ProdItem>>> ApiClient::prodAreaItems(QStringList stages, bool nodes)
{
    Api::QueryItems query{{u"stages"_s, stages.join(u',')}};
    if (nodes)
        query.append({u"nodes"_s, u"1"_s});
    return getList<ProdItem>(Api::withQuery(u"/prod/area"_s, query), 30s, "items"_L1);
}

QCoro::Task<Api::Result<QList<ProdItem>>> ApiClient::prodSupplyTaskItems(qint64 supplyTaskId)
{
    return getList<ProdItem>(idPath(u"/prod/supply-task/"_s, supplyTaskId, u"/items"_s), 30s, "items"_L1,
                             kOkRead);
}

QCoro::Task<Api::Result<ProdTree>> ApiClient::prodProject(qint64 projectId)
{
    const QString path = idPath(u"/prod/project/"_s, projectId);
    const Api::Reply reply = co_await Api::get(path, 30s);
    co_return Api::readObject(reply, kOkRead).and_then([&](const QJsonObject &answer) {
        return recordsIn<ProdItem>(answer, u"items", reply, kOkRead).map([&](QList<ProdItem> items) {
            const QJsonValue project = answer.value(u"project");
            return ProdTree{std::move(items), project.isObject()
                                                  ? std::optional(ProdProject::fromJson(project.toObject()))
                                                  : std::nullopt};
        });
    });
}

QCoro::Task<Api::Result<QList<ProdTask>>> ApiClient::prodKomplTasks()
{
    return getList<ProdTask>(u"/prod/kompl"_s, 30s, "tasks"_L1, kKomplRead, true);
}

QCoro::Task<Api::Result<QList<ProdLogEntry>>> ApiClient::prodItemLog(qint64 itemId)
{
    return getList<ProdLogEntry>(idPath(u"/prod/item/"_s, itemId, u"/log"_s), 30s, "log"_L1, kOkRead);
}

QCoro::Task<Api::Result<ProdSummary>> ApiClient::prodSummary()
{
    const Api::Reply reply = co_await Api::get(u"/prod/summary"_s, 20s);
    co_return Api::readObject(reply, kRead)
        .and_then([&](const QJsonObject &answer) -> Api::Result<ProdSummary> {
            const QJsonValue stages = answer.value(u"stages");
            if (!stages.isNull() && !stages.isUndefined() && !stages.isObject())
                return Api::fail(Api::unreadable(reply, kRead));
            ProdSummary summary;
            const QJsonObject counts = stages.toObject();
            for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
                summary.stages.insert(it.key(), Api::asInt(it.value()));
            summary.projects = Api::asInt(answer.value(u"projects"));
            return summary;
        });
}

QCoro::Task<Api::Result<QList<ProdFileRef>>> ApiClient::prodProjectFiles(qint64 projectId)
{
    return getList<ProdFileRef>(idPath(u"/prod/project/"_s, projectId, u"/files"_s), 30s, "items"_L1);
}

QCoro::Task<Api::Result<QByteArray>> ApiClient::prodDownloadFile(qint64 fileId)
{
    const QString path = idPath(u"/prod/file/"_s, fileId);
    const Api::Reply reply = co_await Api::get(path, 60s);
    co_return Api::readStatus(reply).map([&] { return reply.body; });
}

QCoro::Task<Api::Result<>> ApiClient::prodDeleteProject(qint64 projectId, QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}};
    const QString path = idPath(u"/prod/project/"_s, projectId, u"/delete"_s);
    const Api::ReadRule rule = Api::tableRule({{u"no_permission"_s, u"Нет права «Запуск проекта»."_s}},
                                              u"Не удалось удалить проект."_s);
    co_return co_await Api::postAction(path, body, 60s, rule);
}

QCoro::Task<Api::Result<>> ApiClient::prodSetItemState(qint64 itemId, QString state, QString email,
                                                       QString area)
{
    const Api::JsonBody body{
        {u"id"_s, itemId}, {u"state"_s, state}, {u"area"_s, area}, {u"actorEmail"_s, email}};
    Api::RefusalTexts texts{
        {u"children_not_ready"_s, u"Ещё не все детали готовы — собирать нечем."_s},
        {u"no_permission"_s, kNoAccess},
        {u"supply_pending"_s,
         u"Позиция в заявке у снабжения. Отметка встанет сама, когда поставку закроют на 100%."_s},
        {u"blank_not_ready"_s,
         u"Заготовка ещё не готова. Отметить работу выполненной нельзя, пока смежный участок не сдаст свою "
         u"часть — посмотрите плашку «ЖДЁМ ЗАГОТОВКУ» на строке."_s}};
    const Api::ReadRule rule = Api::tableRule(std::move(texts), u"Не удалось сохранить отметку."_s);
    co_return co_await Api::postAction(u"/prod/item/state"_s, body, 30s, rule);
}

QCoro::Task<Api::Result<>> ApiClient::prodSetItemArea(qint64 itemId, QString area, bool done, QString email)
{
    return prodSetItemState(itemId, done ? u"done"_s : u"wait"_s, email, area);
}

QCoro::Task<Api::Result<>> ApiClient::prodItemsStage(QList<qint64> itemIds, QString stage, QString email)
{
    const Api::JsonBody body{{u"itemIds"_s, idList(itemIds)}, {u"stage"_s, stage}, {u"actorEmail"_s, email}};
    Api::RefusalTexts texts{{u"no_permission"_s, kNoAccess},
                            {u"nothing"_s, u"Двигать нечего: выбранные позиции в снабжении."_s}};
    const Api::ReadRule rule = Api::tableRule(std::move(texts), u"Не удалось перевести позиции."_s);
    co_return co_await Api::postAction(u"/prod/items/stage"_s, body, 40s, rule);
}

QCoro::Task<Api::Result<>> ApiClient::prodMoveTask(qint64 taskId, QString stage, QString email)
{
    const Api::JsonBody body{{u"stage"_s, stage}, {u"actorEmail"_s, email}};
    const QString path = idPath(u"/prod/task/"_s, taskId, u"/stage"_s);
    const Api::Reply reply = co_await Api::post(path, body, 30s);
    Api::Result<> result = Api::readAction(reply, Api::tableRule({}, u"Не удалось перевести задачу."_s));
    if (!result && result.error().code == "supply_pending"_L1) {
        // A refusal is an object: the count of what still waits for supply is read from it.
        const qint64 pending = Api::asInt(result.error().answer.value(u"pending"));
        QString text =
            u"Нельзя перевести в «Готовность»: "_s + (pending >= 1 ? QString::number(pending) : QString()) +
            u" позиций блока ещё в снабжении. Этап откроется, когда поставка будет закрыта на 100%."_s;
        result.error().words = text.replace(u"  "_s, u" "_s);
    }
    co_return result;
}

QCoro::Task<Api::Result<>> ApiClient::prodItemsKompl(qint64 taskId, QList<qint64> itemIds, QString email)
{
    const Api::JsonBody body{
        {u"taskId"_s, taskId}, {u"itemIds"_s, idList(itemIds)}, {u"actorEmail"_s, email}};
    Api::RefusalTexts texts{
        {u"no_permission"_s, kNoAccess},
        {u"nothing"_s, u"Сдать нечего: позиции ещё не в «Готовности» или ждут снабжение."_s},
        {u"supply_pending"_s, kNotAllSupplied},
        {u"not_done"_s, kNotAllDone}};
    const Api::ReadRule rule = Api::tableRule(std::move(texts), u"Не удалось сдать на комплектацию."_s);
    co_return co_await Api::postAction(u"/prod/items/kompl"_s, body, 40s, rule);
}

QCoro::Task<Api::Result<>> ApiClient::prodTaskKompl(qint64 taskId, QString action, QString email)
{
    const Api::JsonBody body{{u"taskId"_s, taskId}, {u"action"_s, action}, {u"actorEmail"_s, email}};
    Api::RefusalTexts texts{{u"not_ready"_s, u"Задача ещё не на «Готовности» — передавать нечего."_s},
                            {u"supply_pending"_s, kNotAllSupplied},
                            {u"not_done"_s, kNotAllDone},
                            {u"already_sent"_s, u"Задача уже на комплектации."_s},
                            {u"not_sent"_s, u"Эта задача не передавалась на комплектацию."_s},
                            {u"no_permission"_s, kNoAccess}};
    const Api::ReadRule rule = Api::tableRule(std::move(texts), u"Не удалось выполнить."_s);
    co_return co_await Api::postAction(u"/prod/task/kompl"_s, body, 30s, rule);
}

QCoro::Task<Api::Result<ProdLink>> ApiClient::prodSupplyLink(qint64 taskId, QList<qint64> itemIds,
                                                             QString email)
{
    const Api::JsonBody body{
        {u"taskId"_s, taskId}, {u"itemIds"_s, idList(itemIds)}, {u"actorEmail"_s, email}};
    // The supply task already stands when this runs: each failure says so.
    const Api::ReadRule rule{
        .refusal = Api::wordedBy({{u"no_permission"_s, kNoAccess}},
                                 u"Заявка создана, но чертежи прикрепить не удалось."_s),
        .failure = Api::saying(u"Заявка создана, но связь с сервером пропала — чертежи не прикрепились."_s)};
    const auto answer = co_await Api::postObject(u"/prod/supply-link"_s, body, 300s, rule);
    co_return answer.map([](const QJsonObject &linked) {
        return ProdLink{Api::asInt(linked.value(u"files")), Api::asInt(linked.value(u"linked"))};
    });
}
