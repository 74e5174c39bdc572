#include "core/records/dict_api.h"

#include "core/net/api_base.h"
#include "core/records/currency.h"
#include "core/records/record_list.h"
#include "core/session/app_session.h"

#include <QJsonArray>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kDictTimeout = std::chrono::seconds(20);
// The reference lists are read on status 200 alone; an answer that carries `ok` must say true.
const Api::ReadRule &kDictRule = Api::kStatus200;

// An option list: every item as text, blank ones dropped, the rest kept as they are and in order.
std::optional<QStringList> pick(const QJsonObject &answer, const QString &key)
{
    const QJsonValue value = answer.value(key);
    if (value.isNull() || value.isUndefined())
        return QStringList{};
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue item : value.toArray()) {
        const QString text = Api::asText(item);
        if (!text.trimmed().isEmpty())
            texts << text;
    }
    return texts;
}

// Trimmed, without blanks and repeats, in the order of their lower-case forms.
QStringList employeeNamesOf(const QList<Employee> &employees)
{
    QStringList names;
    for (const Employee &employee : employees) {
        const QString name = employee.name.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return names;
}

QString emailQuery(const QString &path)
{
    return path + u"?email="_s + Api::uriComponent(AppSession::email);
}

} // namespace

QCoro::Task<Api::Result<QList<DictItem>>> dictList(QString kind)
{
    const Api::Reply reply = co_await Api::get(u"/dict/"_s + kind, kDictTimeout);
    co_return readList<DictItem>(reply, u"items", kDictRule);
}

QCoro::Task<Api::Result<QList<Employee>>> fetchEmployees()
{
    const Api::Reply reply = co_await Api::get(u"/supply/users"_s, kDictTimeout);
    co_return readList<Employee>(reply, u"users", kDictRule).map([](QList<Employee> employees) {
        employees.removeIf([](const Employee &employee) { return employee.id.isEmpty(); });
        return employees;
    });
}

QCoro::Task<Api::Result<SearchDicts>> fetchDicts()
{
    const Api::Reply reply = co_await Api::get(emailQuery(u"/supply/dicts"_s), kDictTimeout);
    co_return Api::readObject(reply, kDictRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<SearchDicts> {
            const auto zakazchiki = pick(answer, u"zakazchiki"_s);
            const auto postavshchiki = pick(answer, u"postavshchiki"_s);
            const auto prioritety = pick(answer, u"prioritety"_s);
            const auto proekty = pick(answer, u"proekty"_s);
            const auto specProekty = pick(answer, u"specProekty"_s);
            const auto payers = pick(answer, u"payers"_s);
            if (!zakazchiki || !postavshchiki || !prioritety || !proekty || !specProekty || !payers)
                return Api::fail(Api::unreadable(reply, kDictRule));
            SearchDicts dicts;
            dicts.zakazchiki = *zakazchiki;
            dicts.postavshchiki = *postavshchiki;
            dicts.prioritety = *prioritety;
            dicts.proekty = *proekty;
            dicts.specProekty = *specProekty;
            dicts.payers = *payers;
            return dicts;
        });
}

QCoro::Task<SearchDicts> fetchSearchDicts()
{
    // Both requests are under way before either answer is awaited.
    auto dictsTask = fetchDicts();
    auto employeesTask = fetchEmployees();
    const Api::Result<SearchDicts> read = co_await std::move(dictsTask);
    // Left unsaid on purpose, as the failed staff read below: these lists only suggest values to the search
    // fields, which search by the text typed without them.
    SearchDicts dicts = read ? *read : SearchDicts{};
    const auto employees = co_await std::move(employeesTask);
    if (employees)
        dicts.employeeNames = employeeNamesOf(*employees);
    dicts.currencyCodes = Currency::codes();
    co_return dicts;
}

QCoro::Task<Api::Result<QList<ProektItem>>> proektList()
{
    const Api::Reply reply = co_await Api::get(emailQuery(u"/proekt/list"_s), kDictTimeout);
    co_return readList<ProektItem>(reply, u"items", kDictRule);
}

} // namespace ApiClient
