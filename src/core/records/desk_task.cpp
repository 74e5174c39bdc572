/*
 * Turns one task element into a DeskTask and words its status. fromJson and fromFields differ only
 * in the type they read from: both run the template readTask, so a field added there is read from
 * either form. The status stays in the record as raw text, and isCancelled and isArchived compare
 * it with the constants that also key the label table.
 */
#include "core/records/desk_task.h"
#include "core/records/record_id.h"

#include "core/net/api_json.h"
#include "core/records/json_fields.h"
#include "core/records/proekt_names.h"

#include <QHash>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

const auto kCancelled = u"cancelled"_s;
const auto kSupplyDone = u"supply_done"_s;

// A real number under the first key whose value is not null.
template <typename Json>
double firstPresent(const Json &json, QLatin1StringView key, QLatin1StringView fallbackKey)
{
    // Null and absent both lead to the fallback key, but a present 0 counts: paidShare 0 with paid
    // 500 gives 0, not 500.
    const QJsonValue value = json.value(key);
    return Api::asDouble(value.isNull() || value.isUndefined() ? json.value(fallbackKey) : value);
}

// One reading for both forms of an element: a whole object, or one read without its tree.
template <typename Json> DeskTask readTask(const Json &json)
{
    const auto text = [&json](QLatin1StringView key) { return fieldText(json, key); };
    const auto integer = [&json](QLatin1StringView key) { return Api::asInt(json.value(key)); };
    const auto real = [&json](QLatin1StringView key) { return Api::asDouble(json.value(key)); };
    const auto flag = [&json](QLatin1StringView key) { return Api::asFlag(json.value(key)); };
    const QJsonValue share = json.value("share"_L1);

    DeskTask task;
    task.id = readId(json.value("id"_L1));
    task.quilmoNum = integer("quilmoNum"_L1);
    task.title = text("title"_L1);
    task.zakazchik = text("zakazchik"_L1);
    task.prioritet = text("prioritet"_L1);
    task.status = text("status"_L1);
    task.docsPercent = integer("docsPercent"_L1);
    task.docsCount = integer("docsCount"_L1);
    task.docsSum = real("docsSum"_L1);
    task.docsDateMin = integer("docsDateMin"_L1);
    task.docsDateMax = integer("docsDateMax"_L1);
    task.docsNums = text("docsNums"_L1);
    task.fromBalance = flag("fromBalance"_L1);
    task.authorName = text("authorName"_L1);
    task.authorEmail = text("authorEmail"_L1);
    task.assigneeName = text("assigneeName"_L1);
    task.assigneeEmail = text("assigneeEmail"_L1);
    task.deadline = integer("deadline"_L1);
    task.createdAt = integer("createdAt"_L1);
    task.summaScheta = real("summaScheta"_L1);
    task.summaKOplate = real("summaKOplate"_L1);
    task.paid = real("paid"_L1);
    task.matchedNums = Api::asTexts(json.value("matchedNums"_L1));
    // A missing or null share means the whole, 100. It is tested before the conversion so that an
    // explicit 0 stays 0.
    task.share = share.isNull() || share.isUndefined() ? 100 : Api::asDouble(share);
    task.paidShare = firstPresent(json, "paidShare"_L1, "paid"_L1);
    task.summaSchetaShare = firstPresent(json, "summaSchetaShare"_L1, "summaScheta"_L1);
    task.closedAt = integer("closedAt"_L1);
    task.proekt = text("proekt"_L1);
    task.deliveryDate = text("deliveryDate"_L1);
    // task.proekt has to be read before this line, because its value is handed on as the second
    // argument.
    task.proekty = proektNamesFromJson(json.value("proekty"_L1), task.proekt);
    task.nomerScheta = text("nomerScheta"_L1);
    task.deliveryPercent = integer("deliveryPercent"_L1);
    task.isBalance = flag("isBalance"_L1);
    task.payer = text("payer"_L1);
    task.taskText = text("taskText"_L1);
    task.supplier = text("supplier"_L1);
    // A task without a currency is taken as one in RUB, which Currency::isForeign does not count
    // as foreign.
    task.currency = fieldText(json, "currency"_L1, u"RUB"_s);
    task.logiState = text("logiState"_L1);
    return task;
}

} // namespace

QString deskStatusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{
        {u"new"_s, u"Новая"_s},
        {u"in_work"_s, u"В работе"_s},
        {u"rework"_s, u"Доработка"_s},
        {u"in_plan"_s, u"В плане оплат"_s},
        {u"na_soglasovanii"_s, u"На согласовании"_s},
        {u"v_oplate"_s, u"В оплате"_s},
        {u"paid_partial"_s, u"Оплачено частично"_s},
        {u"paid"_s, u"Оплачено"_s},
        {u"need_extra_pay"_s, u"Требуется доплата"_s},
        {kSupplyDone, u"Поставка завершена"_s},
        {kCancelled, u"Отменено"_s},
        {u"done"_s, u"Закрыто"_s},
    };
    // The status is also the default, so a code missing from the table is shown as it came instead
    // of as an empty label.
    return labels.value(status, status);
}

bool DeskTask::isCancelled() const
{
    return status == kCancelled;
}

bool DeskTask::isArchived() const
{
    // Only these two statuses archive a task; "done" and "paid" do not, although their labels also
    // sound final.
    return status == kSupplyDone || status == kCancelled;
}

QString DeskTask::statusLabel() const
{
    return deskStatusLabel(status);
}

DeskTask DeskTask::fromJson(const QJsonObject &json)
{
    return readTask(json);
}

DeskTask DeskTask::fromFields(const JsonFields &json)
{
    return readTask(json);
}
