#include "core/records/desk_task.h"

#include "core/net/api_json.h"
#include "core/records/proekt_names.h"

#include <QHash>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

const auto kCancelled = u"cancelled"_s;
const auto kSupplyDone = u"supply_done"_s;

// A real number under the first key whose value is not null.
double firstPresent(const QJsonObject &json, const QString &key, const QString &fallbackKey)
{
    const QJsonValue value = json.value(key);
    return Api::asDouble(value.isNull() || value.isUndefined() ? json.value(fallbackKey) : value);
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
    return labels.value(status, status);
}

bool DeskTask::isCancelled() const
{
    return status == kCancelled;
}

bool DeskTask::isArchived() const
{
    return status == kSupplyDone || status == kCancelled;
}

QString DeskTask::statusLabel() const
{
    return deskStatusLabel(status);
}

DeskTask DeskTask::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char16_t *key) { return Api::asText(json.value(key)); };
    const auto integer = [&json](const char16_t *key) { return Api::asInt(json.value(key)); };
    const auto real = [&json](const char16_t *key) { return Api::asDouble(json.value(key)); };
    const auto flag = [&json](const char16_t *key) { return Api::asFlag(json.value(key)); };
    const QJsonValue share = json.value(u"share");

    DeskTask task;
    task.id = integer(u"id");
    task.quilmoNum = integer(u"quilmoNum");
    task.title = text(u"title");
    task.zakazchik = text(u"zakazchik");
    task.prioritet = text(u"prioritet");
    task.status = text(u"status");
    task.docsPercent = integer(u"docsPercent");
    task.docsCount = integer(u"docsCount");
    task.docsSum = real(u"docsSum");
    task.docsDateMin = integer(u"docsDateMin");
    task.docsDateMax = integer(u"docsDateMax");
    task.docsNums = text(u"docsNums");
    task.fromBalance = flag(u"fromBalance");
    task.authorName = text(u"authorName");
    task.authorEmail = text(u"authorEmail");
    task.assigneeName = text(u"assigneeName");
    task.assigneeEmail = text(u"assigneeEmail");
    task.deadline = integer(u"deadline");
    task.createdAt = integer(u"createdAt");
    task.summaScheta = real(u"summaScheta");
    task.summaKOplate = real(u"summaKOplate");
    task.paid = real(u"paid");
    task.matchedNums = Api::asTexts(json.value(u"matchedNums"));
    task.share = share.isNull() || share.isUndefined() ? 100 : Api::asDouble(share);
    task.paidShare = firstPresent(json, u"paidShare"_s, u"paid"_s);
    task.summaSchetaShare = firstPresent(json, u"summaSchetaShare"_s, u"summaScheta"_s);
    task.closedAt = integer(u"closedAt");
    task.proekt = text(u"proekt");
    task.deliveryDate = text(u"deliveryDate");
    task.proekty = proektNamesFromJson(json.value(u"proekty"), task.proekt);
    task.nomerScheta = text(u"nomerScheta");
    task.deliveryPercent = integer(u"deliveryPercent");
    task.isBalance = flag(u"isBalance");
    task.payer = text(u"payer");
    task.taskText = text(u"taskText");
    task.supplier = text(u"supplier");
    task.currency = Api::asText(json.value(u"currency"), u"RUB"_s);
    task.logiState = text(u"logiState");
    return task;
}
