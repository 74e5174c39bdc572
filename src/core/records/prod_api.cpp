/*
 * Talks to the server's `/prod` paths for ApiClient. Reads fetch a path and turn the answer into
 * records: plain lists go through `getList`, while the project tree and the summary are read as
 * whole objects. Changes are posted through the caller's Flight, and each takes its refusal words
 * from one of the rules defined at the top. The functions that return a DoneLook send nothing when
 * called: they give back a closure that, once run, reads the server again and tells whether a
 * change shows there.
 */
#include "core/records/prod_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/list_answer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The rules below take these strings as they are built, and globals of one source file are
// initialised in order of definition, so the strings must stay above the rules.
const QString kNoAccess = u"Нет доступа к разделу «Производство»."_s;
const QString kNotAllSupplied =
    u"Нельзя сдать: часть позиций блока ещё в снабжении. Блок передаётся целиком — дождитесь поставки."_s;
const QString kNotAllDone =
    u"Нельзя сдать: не все позиции блока дошли до «Готовности». Блок передаётся целиком."_s;

// How the reads take an answer: status 200, and `ok` true where the answer carries it (an answer with `ok`
// not true refuses everywhere). Some reads ask for `ok` outright; the kitting list reads any status.
const Api::ReadRule &kReadRule = Api::kStatus200;
const Api::ReadRule &kOkReadRule = Api::kOkStatus200;
const Api::ReadRule kKomplReadRule{};

// The list is read straight from the answer's bytes (long lists are the norm here). keyRequired: a missing
// list fails instead of reading as empty.
template <typename Record>
QCoro::Task<Api::Result<QList<Record>>> getList(QString path, Api::Timeout timeout, QLatin1StringView key,
                                                Api::ReadRule rule = kReadRule, bool keyRequired = false)
{
    // Path and rule are the coroutine's own copies and last through the wait. `key` is only a
    // view, so callers must pass text that outlives the task, as the literals below do.
    const Api::Reply reply = co_await Api::get(path, timeout);
    auto read = readLongList<Record>(reply, key, rule);
    // `contains` tells a missing list from an empty one. It works on a cut answer too, because an
    // empty list stays in the place of the one cut out.
    if (read && keyRequired && !read->answer.contains(key))
        co_return Api::fail(Api::malformed(reply, rule));
    // Keeps the records and drops the answer object; an error passes through `map` unchanged.
    co_return std::move(read).map([](LongAnswer<QList<Record>> list) { return std::move(list.payload); });
}

// Ids keep their order and duplicates; no ids give an empty array, not a missing member.
QJsonArray idList(const QList<qint64> &ids)
{
    QJsonArray list;
    for (qint64 id : ids)
        list.append(id);
    return list;
}

// The prefix brings its own closing slash: `/prod/supply-task/`, 7 and `/items` give
// `/prod/supply-task/7/items`. QString::number ignores the locale, so a large id gets no group
// separators.
QString idPath(const QString &prefix, qint64 id, const QString &suffix = {})
{
    return prefix + QString::number(id) + suffix;
}

// The pairs word particular refusal codes; the text after them is for a refusal that has no words
// of its own.
const Api::ReadRule kProdDeleteProjectRule{
    .refusal = Api::wordedBy({{u"no_permission"_s, u"Нет права «Запуск проекта»."_s}},
                             u"Не удалось удалить проект."_s),
    .failure = Api::noAnswerText};

// Serves prodSetItemArea as well, which posts through prodSetItemState, so a wording changed here
// changes for area marks too.
const Api::ReadRule kProdSetItemStateRule{
    .refusal = Api::wordedBy(
        {{u"children_not_ready"_s, u"Ещё не все детали готовы — собирать нечем."_s},
         {u"no_permission"_s, kNoAccess},
         {u"supply_pending"_s,
          u"Позиция в заявке у снабжения. Отметка встанет сама, когда поставку закроют на 100%."_s},
         {u"blank_not_ready"_s,
          u"Заготовка ещё не готова. Отметить работу выполненной нельзя, пока смежный участок не сдаст свою "
          u"часть — посмотрите плашку «ЖДЁМ ЗАГОТОВКУ» на строке."_s}},
        u"Не удалось сохранить отметку."_s),
    .failure = Api::noAnswerText};

// The code `nothing` has other words here than in kProdItemsKomplRule, so the two rules cannot
// share one table.
const Api::ReadRule kProdItemsStageRule{
    .refusal = Api::wordedBy({{u"no_permission"_s, kNoAccess},
                              {u"nothing"_s, u"Двигать нечего: выбранные позиции в снабжении."_s}},
                             u"Не удалось перевести позиции."_s),
    .failure = Api::noAnswerText};

// `supply_pending` and `not_done` read the same here as in kProdTaskKomplRule: even for chosen
// positions, the refusal speaks of the whole block.
const Api::ReadRule kProdItemsKomplRule{
    .refusal =
        Api::wordedBy({{u"no_permission"_s, kNoAccess},
                       {u"nothing"_s, u"Сдать нечего: позиции ещё не в «Готовности» или ждут снабжение."_s},
                       {u"supply_pending"_s, kNotAllSupplied},
                       {u"not_done"_s, kNotAllDone}},
                      u"Не удалось сдать на комплектацию."_s),
    .failure = Api::noAnswerText};

// One rule covers whatever `action` prodTaskKompl is given, hence the codes for a task already
// sent and for one not sent stand side by side.
const Api::ReadRule kProdTaskKomplRule{
    .refusal = Api::wordedBy({{u"not_ready"_s, u"Задача ещё не на «Готовности» — передавать нечего."_s},
                              {u"supply_pending"_s, kNotAllSupplied},
                              {u"not_done"_s, kNotAllDone},
                              {u"already_sent"_s, u"Задача уже на комплектации."_s},
                              {u"not_sent"_s, u"Эта задача не передавалась на комплектацию."_s},
                              {u"no_permission"_s, kNoAccess}},
                             u"Не удалось выполнить."_s),
    .failure = Api::noAnswerText};

// The supply task already stands when this runs: each failure says so.
const Api::ReadRule kProdSupplyLinkRule{
    .refusal = Api::wordedBy({{u"no_permission"_s, kNoAccess}},
                             u"Заявка создана, но чертежи прикрепить не удалось."_s),
    .failure = Api::saying(u"Заявка создана, но связь с сервером пропала — чертежи не прикрепились."_s)};

// No code is worded here: the text for `supply_pending` needs a count from the answer, so
// prodMoveTask writes it after this rule has been applied.
const Api::ReadRule kProdMoveTaskRule{.refusal = Api::wordedBy({}, u"Не удалось перевести задачу."_s),
                                      .failure = Api::noAnswerText};

} // namespace

// The path is the one prodDownloadFile fetches, so the two must change together.
QString ApiClient::prodFileUrl(qint64 id)
{
    return Api::urlText(idPath(u"/prod/file/"_s, id));
}

QCoro::Task<Api::Result<QList<ProdItem>>> ApiClient::prodAllNodes()
{
    // Not a coroutine itself: it hands on the task of getList, which holds its own copy of the
    // path.
    return getList<ProdItem>(u"/prod/nodes"_s, 30s, "items"_L1);
}

QCoro::Task<Api::Result<QList<ProdProject>>> ApiClient::prodProjects()
{
    return getList<ProdProject>(u"/prod/projects"_s, 20s, "items"_L1);
}

QCoro::Task<Api::Result<QList<ProdTask>>> ApiClient::prodTasks(QString area, QStringList stages,
                                                               bool withNodes)
{
    // The stages travel as one value, `a` and `b` as `a,b`. `nodes` is left out when not wanted,
    // not sent as 0.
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
    // Under this rule an answer without a true `ok` is an error, not an empty list, which
    // prodSupplyLinked would take for positions not yet linked.
    return getList<ProdItem>(idPath(u"/prod/supply-task/"_s, supplyTaskId, u"/items"_s), 30s, "items"_L1,
                             kOkReadRule);
}

QCoro::Task<Api::Result<ProdTree>> ApiClient::prodProject(qint64 projectId)
{
    const QString path = idPath(u"/prod/project/"_s, projectId);
    const Api::Reply reply = co_await Api::get(path, 30s);
    // The lambdas hold `reply` by reference; they run at once, while it still lives in the
    // coroutine's frame.
    co_return Api::readObject(reply, kOkReadRule).and_then([&](const QJsonObject &answer) {
        return recordsIn<ProdItem>(answer, u"items", reply, kOkReadRule).map([&](QList<ProdItem> items) {
            // A missing `project`, or one that is no object, leaves that half of the tree empty
            // and still gives the items.
            const QJsonValue project = answer.value(u"project");
            return ProdTree{std::move(items), project.isObject()
                                                  ? std::optional(ProdProject::fromJson(project.toObject()))
                                                  : std::nullopt};
        });
    });
}

QCoro::Task<Api::Result<QList<ProdTask>>> ApiClient::prodKomplTasks()
{
    return getList<ProdTask>(u"/prod/kompl"_s, 30s, "tasks"_L1, kKomplReadRule, true);
}

QCoro::Task<Api::Result<QList<ProdLogEntry>>> ApiClient::prodItemLog(qint64 itemId)
{
    return getList<ProdLogEntry>(idPath(u"/prod/item/"_s, itemId, u"/log"_s), 30s, "log"_L1, kOkReadRule);
}

QCoro::Task<Api::Result<ProdSummary>> ApiClient::prodSummary()
{
    const Api::Reply reply = co_await Api::get(u"/prod/summary"_s, 20s);
    // The lambda names its return type because its returns differ: an error in one place, the bare
    // summary in the other.
    co_return Api::readObject(reply, kReadRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<ProdSummary> {
            // Absent or null `stages` mean no counts, and `toObject` then gives an empty object
            // for the loop. Another kind of value, such as an array, fails the read, so that it
            // does not pass for a summary without stages.
            const QJsonValue stages = answer.value(u"stages");
            if (!stages.isNull() && !stages.isUndefined() && !stages.isObject())
                return Api::fail(Api::unreadable(reply, kReadRule));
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
    // The body is the file itself, not JSON, so no ReadRule is applied and the bytes are returned
    // as they came.
    co_return Api::readStatus(reply).map([&] { return reply.body; });
}

// The word for the kind keeps equal ids apart: task 7 gives `prod task 7`, project 7 `prod project
// 7`, item 7 `prod item 7`.
QString ApiClient::prodTaskRecord(qint64 taskId)
{
    return u"prod task %1"_s.arg(taskId);
}

QString ApiClient::prodProjectRecord(qint64 projectId)
{
    return u"prod project %1"_s.arg(projectId);
}

QStringList ApiClient::prodItemRecords(const QList<qint64> &itemIds)
{
    QStringList records;
    for (qint64 id : itemIds)
        records << u"prod item %1"_s.arg(id);
    return records;
}

// `flight` is held by reference across the wait, so the caller must keep it alive until the task
// ends. The same goes for the other actions below.
QCoro::Task<Api::Result<>> ApiClient::prodDeleteProject(Api::Flight &flight, qint64 projectId, QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}};
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/prod/project/%1/delete"_s.arg(projectId), body, 60s));
    co_return Api::readAction(reply, kProdDeleteProjectRule);
}

QCoro::Task<Api::Result<>> ApiClient::prodSetItemState(Api::Flight &flight, qint64 itemId, QString state,
                                                       QString email, QString area)
{
    const Api::JsonBody body{
        {u"id"_s, itemId}, {u"state"_s, state}, {u"area"_s, area}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/prod/item/state"_s, body, 30s));
    co_return Api::readAction(reply, kProdSetItemStateRule);
}

QCoro::Task<Api::Result<>> ApiClient::prodSetItemArea(Api::Flight &flight, qint64 itemId, QString area,
                                                      bool done, QString email)
{
    // Taking a mark off is the state `wait`, not a request of its own. The e-mail goes before the
    // area in this call but after it in this method's own parameters; both are QString, so a swap
    // would still compile.
    return prodSetItemState(flight, itemId, done ? u"done"_s : u"wait"_s, email, area);
}

QCoro::Task<Api::Result<>> ApiClient::prodItemsStage(Api::Flight &flight, QList<qint64> itemIds,
                                                     QString stage, QString email)
{
    const Api::JsonBody body{{u"itemIds"_s, idList(itemIds)}, {u"stage"_s, stage}, {u"actorEmail"_s, email}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/prod/items/stage"_s, body, 40s));
    co_return Api::readAction(reply, kProdItemsStageRule);
}

QCoro::Task<Api::Result<>> ApiClient::prodMoveTask(Api::Flight &flight, qint64 taskId, QString stage,
                                                   QString email)
{
    const Api::JsonBody body{{u"stage"_s, stage}, {u"actorEmail"_s, email}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/prod/task/%1/stage"_s.arg(taskId), body, 30s));
    Api::Result<> result = Api::readAction(reply, kProdMoveTaskRule);
    // Only this code is worded anew; other refusals keep the words the rule gave them.
    if (!result && result.error().code == "supply_pending"_L1) {
        // A refusal is an object: the count of what still waits for supply is read from it.
        const qint64 pending = Api::asInt(result.error().answer.value(u"pending"));
        // With `pending` 3 the text has «3 позиций блока» after the colon; a count below 1 puts no
        // number there.
        QString text =
            u"Нельзя перевести в «Готовность»: "_s + (pending >= 1 ? QString::number(pending) : QString()) +
            u" позиций блока ещё в снабжении. Этап откроется, когда поставка будет закрыта на 100%."_s;
        // Without the number two spaces meet after the colon, and this makes them one.
        result.error().words = text.replace(u"  "_s, u" "_s);
    }
    co_return result;
}

QCoro::Task<Api::Result<>> ApiClient::prodItemsKompl(Api::Flight &flight, qint64 taskId,
                                                     QList<qint64> itemIds, QString email)
{
    const Api::JsonBody body{
        {u"taskId"_s, taskId}, {u"itemIds"_s, idList(itemIds)}, {u"actorEmail"_s, email}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/prod/items/kompl"_s, body, 40s));
    co_return Api::readAction(reply, kProdItemsKomplRule);
}

QCoro::Task<Api::Result<>> ApiClient::prodTaskKompl(Api::Flight &flight, qint64 taskId, QString action,
                                                    QString email)
{
    const Api::JsonBody body{{u"taskId"_s, taskId}, {u"action"_s, action}, {u"actorEmail"_s, email}};
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(u"/prod/task/kompl"_s, body, 30s));
    co_return Api::readAction(reply, kProdTaskKomplRule);
}

QCoro::Task<Api::Result<ProdLink>> ApiClient::prodSupplyLink(Api::Flight &flight, qint64 taskId,
                                                             QList<qint64> itemIds, QString email)
{
    const Api::JsonBody body{
        {u"taskId"_s, taskId}, {u"itemIds"_s, idList(itemIds)}, {u"actorEmail"_s, email}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/prod/supply-link"_s, body, 300s));
    // Read as an object, not as a bare action, because success carries two counts. ProdLink takes
    // them by position: `files` first, then `linked`.
    co_return Api::readObject(reply, kProdSupplyLinkRule).map([](const QJsonObject &linked) {
        return ProdLink{Api::asInt(linked.value(u"files")), Api::asInt(linked.value(u"linked"))};
    });
}

// True when at least one of the asked items is in the project's tree and each one found there
// passes `shows`. Asked items missing from the tree are passed over: for ids 1, 2 and 3 with only
// 1 and 2 in the tree, those two decide.
Api::DoneLook ApiClient::prodItemsShow(qint64 projectId, QList<qint64> itemIds,
                                       std::function<bool(const ProdItem &)> shows)
{
    // A coroutine lambda's captures live in the closure, not in the coroutine's frame, and they
    // are read after the wait, so the DoneLook must outlive the task it returned. This holds for
    // the other looks below too.
    return [projectId, itemIds, shows = std::move(shows)]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<ProdTree> tree = co_await prodProject(projectId);
        // A failed read stays an error through `map`, so the caller can tell "not done" from
        // "could not look".
        co_return tree.map([&](const ProdTree &read) {
            bool found = false;
            for (const ProdItem &item : read.items) {
                if (!itemIds.contains(item.id))
                    continue;
                if (!shows(item))
                    return false;
                found = true;
            }
            // Still false when no asked item was met, so an empty `itemIds` or a tree without them
            // does not count as done.
            return found;
        });
    };
}

Api::DoneLook ApiClient::prodItemsAtStage(qint64 projectId, QList<qint64> itemIds, QString stage)
{
    // Positions in supply pass at any stage, since the stage move has nothing to do for them
    // (`nothing` in kProdItemsStageRule). One item at the stage and one in supply together give
    // true.
    return prodItemsShow(projectId, std::move(itemIds), [stage](const ProdItem &item) {
        return item.inSupply() || item.areaStage == stage;
    });
}

Api::DoneLook ApiClient::prodItemsKomplSent(qint64 projectId, QList<qint64> itemIds)
{
    // Any text in `delivery` counts as sent; which text it is makes no difference here.
    return prodItemsShow(projectId, std::move(itemIds),
                         [](const ProdItem &item) { return !item.delivery.isEmpty(); });
}

Api::DoneLook ApiClient::prodItemsAreaDone(qint64 projectId, QList<qint64> itemIds, QString area, bool done)
{
    // `doneAreas` is a list joined with `;`, split so that whole names are compared and one area's
    // name inside another's does not match. For `a;b` and area `b` the item passes with `done`
    // true and fails with false; an empty list passes only with false.
    return prodItemsShow(projectId, std::move(itemIds), [area, done](const ProdItem &item) {
        return item.doneAreas.split(u';', Qt::SkipEmptyParts).contains(area) == done;
    });
}

Api::DoneLook ApiClient::prodItemsInState(qint64 projectId, QList<qint64> itemIds, QString state)
{
    // The comparison is exact, case included, so `state` must be spelled as the server returns it.
    return prodItemsShow(projectId, std::move(itemIds),
                         [state](const ProdItem &item) { return item.state == state; });
}

Api::DoneLook ApiClient::prodTaskAtStage(qint64 taskId, QString area, QString stage)
{
    return [taskId, area, stage]() -> QCoro::Task<Api::Result<bool>> {
        // Built outside the awaited call (GCC 12).
        const QStringList stages{stage};
        const Api::Result<QList<ProdTask>> tasks = co_await prodTasks(area, stages);
        // The stage is compared again although the query asked for it, so the result does not rest
        // on the server's filter. A task missing from the answer gives false.
        co_return tasks.map([&](const QList<ProdTask> &read) {
            return std::any_of(read.cbegin(), read.cend(), [&](const ProdTask &task) {
                return task.id == taskId && task.stage == stage;
            });
        });
    };
}

Api::DoneLook ApiClient::prodTaskKomplState(qint64 taskId, QString komplState)
{
    return [taskId, komplState]() -> QCoro::Task<Api::Result<bool>> {
        // A task absent from the kitting list gives false for whatever state is asked, so this
        // look cannot confirm that a task has left the list.
        const Api::Result<QList<ProdTask>> tasks = co_await prodKomplTasks();
        co_return tasks.map([&](const QList<ProdTask> &read) {
            return std::any_of(read.cbegin(), read.cend(), [&](const ProdTask &task) {
                return task.id == taskId && task.komplState == komplState;
            });
        });
    };
}

Api::DoneLook ApiClient::prodSupplyLinked(qint64 supplyTaskId, QList<qint64> itemIds)
{
    return [supplyTaskId, itemIds]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<ProdItem>> items = co_await prodSupplyTaskItems(supplyTaskId);
        // Stricter than prodItemsShow: each asked id must be among the supply task's items, so ids
        // 1 and 2 with only 1 read give false. With no ids asked, `all_of` gives true.
        co_return items.map([&itemIds](const QList<ProdItem> &read) {
            return std::all_of(itemIds.cbegin(), itemIds.cend(), [&read](qint64 id) {
                return std::any_of(read.cbegin(), read.cend(),
                                   [id](const ProdItem &item) { return item.id == id; });
            });
        });
    };
}

Api::DoneLook ApiClient::prodProjectGone(qint64 projectId)
{
    return [projectId]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<ProdProject>> projects = co_await prodProjects();
        // An empty list of projects counts as gone, while a read that failed stays an error and
        // does not pass for a deletion.
        co_return projects.map([projectId](const QList<ProdProject> &read) {
            return std::none_of(read.cbegin(), read.cend(),
                                [projectId](const ProdProject &project) { return project.id == projectId; });
        });
    };
}
