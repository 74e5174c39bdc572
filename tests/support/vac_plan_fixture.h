/*
 * Builds the JSON from the inside out: seg makes a dated segment with its day count, row adds
 * these counts up into its planned total, and plan wraps finished rows with the year and the edit
 * flag.
 */
#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Plans as the server answers /hr/vac-plan, for the vacation plan tests.
namespace VacFixture {

inline QString ymd(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

inline QJsonObject seg(qint64 id, const QDate &from, const QDate &to, const QString &note = {})
{
    // Both end days count, hence the + 1: 1 July to 14 July is 13 days apart and gives 14.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("from"), ymd(from)},
            {QStringLiteral("to"), ymd(to)},
            {QStringLiteral("days"), int(from.daysTo(to)) + 1},
            {QStringLiteral("note"), note}};
}

// A row; `extra` overrides or adds keys.
inline QJsonObject row(qint64 empId, const QString &fio, const QString &dept, const QJsonArray &segments = {},
                       const QJsonObject &extra = {})
{
    int planned = 0;
    // Segments of 14 and 7 days give 21; one without a numeric "days" adds 0.
    for (const QJsonValue &s : segments)
        planned += s.toObject().value(QStringLiteral("days")).toInt();
    QJsonObject out{{QStringLiteral("empId"), empId},
                    {QStringLiteral("fio"), fio},
                    {QStringLiteral("dept"), dept},
                    {QStringLiteral("position"), QStringLiteral("Сварщик")},
                    {QStringLiteral("schedule"), QStringLiteral("5/2")},
                    {QStringLiteral("vacationLeft"), 20},
                    {QStringLiteral("plannedDays"), planned},
                    {QStringLiteral("segments"), segments}};
    // Runs last because insert replaces the value of an existing key, so a "plannedDays" in
    // `extra` wins over the sum.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

inline QJsonObject plan(int year, const QJsonArray &rows, bool canEdit = true)
{
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("year"), year},
            {QStringLiteral("canEdit"), canEdit},
            {QStringLiteral("rows"), rows}};
}

} // namespace VacFixture
