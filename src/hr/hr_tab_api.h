#pragma once

#include "core/records/list_read.h"
#include "hr/hr_api.h"
#include "hr/hr_card_pay.h"
#include "hr/hr_tab_records.h"
#include "hr/hr_tab_review_records.h"

#include <QString>
#include <QStringList>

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

// The sheet a by-id answer points to; when the answer names none, refused with the unreadable-answer
// message.
struct HrTabFound : ActionResult
{
    HrTabPlace place;
};

// The answer to a step of a sheet (handed in, signed, sent back, filled from the plan): the stage the sheet
// reached, the days the fill wrote, and on the refusal "plan_missing" the people without a plan.
struct HrTabStep : ActionResult
{
    QString status;
    qint64 filled = 0;
    QStringList missing;
};

// A plan day written: the department's whole new plan, nothing when the answer's list does not read.
struct HrTabPlanSet : ActionResult
{
    std::optional<HrTabPlan> plan;
};

// The departments and those whose sheet needs a shift plan (a mark answers the whole new set in `on`).
struct HrTabPlanDepts : ActionResult
{
    QStringList all;
    QStringList on;
};

// What a batch took: the sheets signed, or the payout lines loaded and the sheets they reached.
struct HrTabCount : ActionResult
{
    qint64 count = 0;
    qint64 sheets = 0;
};

// The time-sheet operations; the first argument is always the acting user's e-mail. None of them throws: an
// action's result carries the staff table's words for a refusal or the failure's own words, the month an
// HrTabMonth carrying the error. A refusal without a code reads as the general failure.
namespace TabApi {

QCoro::Task<HrTabMonth> month(QString actorEmail, QString dept, int year, int month);
QCoro::Task<HrTabFound> byId(QString actorEmail, qint64 id);
QCoro::Task<ActionResult> setDay(QString actorEmail, QString dept, HrTabDayEdit edit);
QCoro::Task<HrTabStep> ready(QString actorEmail, qint64 id);
QCoro::Task<HrTabStep> sign(QString actorEmail, qint64 id);
QCoro::Task<HrTabStep> reject(QString actorEmail, qint64 id, QString reason);
QCoro::Task<HrTabStep> reopen(QString actorEmail, qint64 id, QString reason);
QCoro::Task<HrTabStep> planFill(QString actorEmail, QString dept, int year, int month);
QCoro::Task<HrTabPlanSet> planSet(QString actorEmail, QString dept, qint64 empId, QString ymd, double hours,
                                  bool dayOff);
// The sheets waiting for review; a 403 is "no_permission" whatever its body says.
QCoro::Task<HrTabPending> pending(QString actorEmail);
// The pay lines of a sheet; failed unless the answer is ok with a list of `rows`.
QCoro::Task<ListRead<HrTabPayLine>> payLines(QString actorEmail, qint64 sheetId);
// `stage` is "check", "prod" or "dir"; the count is the number of sheets signed.
QCoro::Task<HrTabCount> signAll(QString actorEmail, int year, int month, QString stage);
// Sends the matched payout lines in sheet order; a later load for the month replaces this one.
QCoro::Task<HrTabCount> cardPayLoad(QString actorEmail, int year, int month, QString fileName,
                                    QList<CardPayRow> rows);
QCoro::Task<HrTabPlanDepts> planDepts(QString actorEmail);
// Marks or unmarks one department; the answer's `on` is the whole new set.
QCoro::Task<HrTabPlanDepts> planDeptSet(QString actorEmail, QString dept, bool on);

} // namespace TabApi

namespace HrApi {

// The departments whose sheet the acting user keeps (or, with `email`, that user); a failure in the staff
// sentence for its code.
QCoro::Task<ListRead<QString>> tabRights(QString actorEmail, QString email = {});
// Read as the time-sheet steps are.
QCoro::Task<ActionResult> tabRightsSet(QString actorEmail, QString email, QStringList depts);

} // namespace HrApi
