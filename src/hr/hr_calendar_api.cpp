#include "hr/hr_calendar_api.h"

#include "core/net/api_json.h"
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

QCoro::Task<HrCalendarYear> HrApi::calendar(QString actorEmail, int year)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}, {u"year"_s, QString::number(year)}};
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/hr/calendar"_s, query, HrApi::kTimeout, Api::failureText);
    HrCalendarYear result;
    const QJsonValue months = answer.object.value(u"months");
    if (!Api::readVerdict(answer.object).ok ||
        !(months.isArray() || months.isUndefined() || months.isNull())) {
        result.failed = true;
        co_return result;
    }
    for (const QJsonValue &month : months.toArray())
        result.items << HrMonth::fromJson(month.toObject());
    co_return result;
}

QCoro::Task<ActionResult> HrApi::calendarSet(QString actorEmail, int year, int month, int workDays,
                                             double normHours)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                             {u"year"_s, year},
                             {u"month"_s, month},
                             {u"workDays"_s, workDays},
                             {u"normHours"_s, normHours}};
    const QString path = u"/hr/calendar/set"_s;
    co_return co_await Api::postAction(path, body, HrApi::kTimeout, Api::failureText, HrApi::errorText);
}

QString HrCalendar::_num(double value)
{
    QString text = QString::number(value, 'f', 2);
    for (int i = 0; i < 2 && text.endsWith(u'0'); ++i)
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}
