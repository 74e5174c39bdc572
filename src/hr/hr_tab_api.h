#pragma once

#include "core/net/action.h"
#include "hr/hr_api.h"
#include "hr/hr_card_pay.h"
#include "hr/hr_tab_records.h"
#include "hr/hr_tab_review_records.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

// One write of a day cell. `leaveAction` tells the server what to do with the person's leave period on this
// date: "" nothing, "open" start one of the mark's kind, "close" end the open one, "keep" work inside it.
struct HrTabDayEdit
{
    qint64 empId = 0;
    QString ymd;
    double hours = 0;
    double nightHours = 0;
    QString mark;
    QString leaveAction;
    bool compLeave = false;
};

// The answer to a step of a sheet (handed in, signed, sent back, filled from the plan): the stage the sheet
// reached and the days the fill wrote; or, when the server held the step back for want of a shift plan
// ("plan_missing"), the people without one. That answer asks the person to plan first rather than fails.
struct HrTabStep
{
    QString status;
    qint64 filled = 0;
    std::optional<QStringList> planMissing;
};

// The departments and those whose sheet needs a shift plan (a mark answers the whole new set in `on`).
struct HrTabPlanDepts
{
    QStringList all;
    QStringList on;
};

// What a batch took: the sheets signed, or the payout lines loaded and the sheets they reached.
struct HrTabCount
{
    qint64 count = 0;
    qint64 sheets = 0;
};

// The time-sheet operations; the first argument is always the acting user's e-mail. A refusal is worded by
// the staff table (one without a code as the general failure), a failed exchange in its own words.
namespace TabApi {

QCoro::Task<Api::Result<HrTabMonth>> month(QString actorEmail, QString dept, int year, int month);
// The sheet a by-id answer points to.
QCoro::Task<Api::Result<HrTabPlace>> byId(QString actorEmail, qint64 id);
QCoro::Task<Api::Result<>> setDay(Api::Flight &flight, QString actorEmail, QString dept, HrTabDayEdit edit);
// The reads that settle a sheet action sent without an answer: the month holds the day as it was written; the
// sheet's status is no longer `before` (a step taken); no sheet of the month waits at `stage` for this
// signer.
Api::DoneLook dayWrittenLook(QString actorEmail, QString dept, HrTabDayEdit edit);
Api::DoneLook statusMovedLook(QString actorEmail, QString dept, int year, int month, QString before);
Api::DoneLook signedAllLook(QString actorEmail, int year, int month, QString stage);
// The month's plan holds the day as set (neither a day off nor hours: the day erased); `shown` gets the plan
// read then.
Api::DoneLook planDayLook(QString actorEmail, QString dept, int year, int month, HrTabPlanDay day,
                          std::function<void(const HrTabPlan &)> shown);
// The department marked (or unmarked) for planning; `shown` gets the list read then.
Api::DoneLook planDeptLook(QString actorEmail, QString dept, bool on,
                           std::function<void(const HrTabPlanDepts &)> shown);
QCoro::Task<Api::Result<HrTabStep>> ready(Api::Flight &flight, QString actorEmail, qint64 id);
QCoro::Task<Api::Result<HrTabStep>> sign(Api::Flight &flight, QString actorEmail, qint64 id);
QCoro::Task<Api::Result<HrTabStep>> reject(Api::Flight &flight, QString actorEmail, qint64 id,
                                           QString reason);
QCoro::Task<Api::Result<HrTabStep>> reopen(Api::Flight &flight, QString actorEmail, qint64 id,
                                           QString reason);
QCoro::Task<Api::Result<HrTabStep>> planFill(Api::Flight &flight, QString actorEmail, QString dept, int year,
                                             int month);
// A plan day written: the department's whole new plan.
QCoro::Task<Api::Result<HrTabPlan>> planSet(Api::Flight &flight, QString actorEmail, QString dept,
                                            qint64 empId, QString ymd, double hours, bool dayOff);
// The sheets waiting for review; a 403 is "no_permission" whatever its body says.
QCoro::Task<Api::Result<HrTabPending>> pending(QString actorEmail);
// The pay lines of a sheet.
QCoro::Task<Api::Result<QList<HrTabPayLine>>> payLines(QString actorEmail, qint64 sheetId);
// `stage` is "check", "prod" or "dir"; the count is the number of sheets signed.
QCoro::Task<Api::Result<HrTabCount>> signAll(Api::Flight &flight, QString actorEmail, int year, int month,
                                             QString stage);
// Sends the matched payout lines in sheet order; a later load for the month replaces this one.
QCoro::Task<Api::Result<HrTabCount>> cardPayLoad(Api::Flight &flight, QString actorEmail, int year, int month,
                                                 QString fileName, QList<CardPayRow> rows);
QCoro::Task<Api::Result<HrTabPlanDepts>> planDepts(QString actorEmail);
// Marks or unmarks one department; the answer's `on` is the whole new set.
QCoro::Task<Api::Result<HrTabPlanDepts>> planDeptSet(Api::Flight &flight, QString actorEmail, QString dept,
                                                     bool on);

} // namespace TabApi

namespace HrApi {

// The departments whose sheet the acting user keeps (or, with `email`, that user).
QCoro::Task<Api::Result<QStringList>> tabRights(QString actorEmail, QString email = {});
// The read that settles rights set without an answer: the user's departments are the ones sent.
Api::DoneLook tabRightsLook(QString actorEmail, QString email, QStringList depts);
QCoro::Task<Api::Result<>> tabRightsSet(Api::Flight &flight, QString actorEmail, QString email,
                                        QStringList depts);

} // namespace HrApi
