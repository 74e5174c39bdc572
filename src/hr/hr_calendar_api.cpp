/*
 * Reads one year of the production calendar, writes one month of it, and builds the check that
 * settles a write whose answer was lost. The check reads the year again and compares the stored
 * month with the values sent, so the write and its check must be given the same year, month, days
 * and norm.
 */
#include "hr/hr_calendar_api.h"

#include "core/net/api_json.h"
#include "core/records/record_list.h"
#include "hr/hr_api.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

HrMonth HrMonth::fromJson(const QJsonObject &json)
{
    HrMonth month;
    month.month = Api::asInt32(json.value(u"month"));
    month.workDays = Api::asInt32(json.value(u"workDays"));
    month.normHours = Api::asDouble(json.value(u"normHours"));
    return month;
}

QCoro::Task<Api::Result<QList<HrMonth>>> HrApi::calendar(QString actorEmail, int year)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}, {u"year"_s, QString::number(year)}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/calendar"_s, query), HrApi::kTimeout);
    // An element that is not an object names no month: it is passed over.
    co_return readList<HrMonth>(reply, u"months", HrApi::kRule, OddElements::Skip);
}

QCoro::Task<Api::Result<>> HrApi::calendarSet(Api::Flight &flight, QString actorEmail, int year, int month,
                                              int workDays, double normHours)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                             {u"year"_s, year},
                             {u"month"_s, month},
                             {u"workDays"_s, workDays},
                             {u"normHours"_s, normHours}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/calendar/set"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, HrApi::kRule);
}

QString HrCalendar::_num(double value)
{
    // Two decimals are written first, so the loop drops at most those two zeros and cannot reach
    // the whole part: 160 goes "160.00", "160.", "160", while 151.5 stops at "151.5".
    QString text = QString::number(value, 'f', 2);
    for (int i = 0; i < 2 && text.endsWith(u'0'); ++i)
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

Api::DoneLook HrApi::calendarHoldsLook(QString actorEmail, int year, int month, int workDays,
                                       double normHours)
{
    // The values are captured by copy because the look runs after this function has returned. The
    // captures live in the closure and not in the coroutine, so the closure must outlive the task
    // it returned.
    return [actorEmail, year, month, workDays, normHours]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<HrMonth>> read = co_await calendar(actorEmail, year);
        co_return read.map([&](const QList<HrMonth> &months) {
            return std::any_of(months.cbegin(), months.cend(), [&](const HrMonth &m) {
                // The norm is compared with a relative tolerance, days and month exactly.
                // qFuzzyCompare matches zero only with zero itself, which does no harm to norms
                // above zero.
                return m.month == month && m.workDays == workDays && qFuzzyCompare(m.normHours, normHours);
            });
        });
    };
}
