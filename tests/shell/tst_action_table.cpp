/*
 * Plays the program's server actions against a local server and checks that the outcome told to
 * the user agrees with what the server stored. Small coroutines start an action on a flight and
 * reduce its result to an optional failure, builder functions make the JSON of the reads, and
 * table() joins them into rows. everyRowIsInTheTable() compares rows and catalogue in both
 * directions; settles() runs each row through the cases of Case, background rows through the first
 * only. Ids, names and sums are repeated across a row's key, start, look and read, so they must
 * change together.
 */
#include "admin/storage_api.h"
#include "admin/upload_api.h"
#include "core/net/action.h"
#include "core/net/action_catalogue.h"
#include "core/realtime/notification_api.h"
#include "core/records/access_api.h"
#include "core/records/chat_list_api.h"
#include "core/records/dict_edit_api.h"
#include "core/records/prod_api.h"
#include "core/records/prod_chat_api.h"
#include "core/records/register_api.h"
#include "core/records/task_api.h"
#include "core/records/task_create_api.h"
#include "core/records/task_docs_api.h"
#include "core/session/account_api.h"
#include "core/session/name_api.h"
#include "core/session/presence_api.h"
#include "core/session/user_admin_api.h"
#include "finance/cash_api.h"
#include "finance/cost_api.h"
#include "finance/cost_fixture.h"
#include "finance/price_api.h"
#include "hr/hire_api.h"
#include "hr/hr_calendar_api.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_tab_api.h"
#include "hr/hr_vac_api.h"
#include "hr/memo_api.h"
#include "hr/position_levels_api.h"
#include "logistics/logi_actions.h"
#include "logistics/logi_api.h"
#include "messenger/outgoing_texts.h"
#include "procurement/delivery_api.h"
#include "procurement/pot_detail.h"
#include "procurement/supply_chat_api.h"
#include "procurement/supply_moves_api.h"
#include "production/launch/launch_actions.h"
#include "production/launch/production_launch_api.h"
#include "service/service_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// Every time-out and pause of a flight shrunk to this, so a settling that reads past the server's longest
// stall ends in a moment; the order of answers is still the test's, never the clock's.
constexpr auto kCap = 200ms;
// The acting user in nearly all operations, the author in the canned messages, and the whole
// record part of keys such as account.name or storage.cleanup.
const QString kActor = u"admin@quilmo.local"_s;
// The code a refusing server sends; settles() expects to find it unchanged in the failure.
const QString kReason = u"table_reason"_s;

// What an operation started on its flight came back with: nothing when the server answered done.
using Started = std::optional<Api::Failure>;

// Drops the value of a successful result, so operations with different result types fit the one
// function type stored in Entry. An empty Started means done, a filled one carries the failure
// that settle() needs later.
template <typename T> Started failureOf(const Api::Result<T> &result)
{
    if (result)
        return std::nullopt;
    return result.error();
}

// One action of the program as its screen starts it: the key it takes, its operation on the flight, the look
// that settles it (none where no read can tell), and the server's side of it: the request's path, the read
// the look makes and what that read holds before and after the action is stored. An action that screens
// settle by different reads has a row for each, told apart by `variant`.
struct Entry
{
    // Action name and record together. Flights are told apart by it, so while one is out a second
    // take() of the same key gets nothing.
    Api::ActionKey key;
    // Takes the flight by reference, so the caller has to keep the flight alive until the
    // coroutine has finished.
    std::function<QCoro::Task<Started>(Api::Flight &)> start;
    // Left empty where the catalogue names no settling read and for background actions; settles()
    // then passes a default DoneLook and expects the outcome Unknown.
    std::function<Api::DoneLook()> look;
    // The POST path with real ids filled in, for example /desk/task/7/take. It is both matched
    // against the catalogue's pattern and used to install the server's handler.
    QString path;
    // Used only when `read` is set. It may equal `path`, as for account.name, because handlers are
    // installed by method as well as by path.
    QString readPath;
    // Called afresh for each read with the state at that moment, so one function supplies both the
    // "before" and the "after" answer.
    std::function<QJsonObject(bool stored)> read;
    // Empty for an action's plain row. Otherwise it is appended to the test's name and keeps the
    // pair of action and variant unique.
    QString variant;
};

// The operations, each a named coroutine: GCC 12 mishandles lambdas that are coroutines capturing by value.
QCoro::Task<Started> dictAdd(Api::Flight &flight)
{
    // The kind "supplier" and the name come back in the row's key and in its look; a name changed
    // only here would leave the look searching for an entry the read does not hold.
    co_return failureOf(
        co_await ApiClient::dictAdd(flight, u"supplier"_s, u"ООО Табличное"_s, kActor, {}, {}));
}

// Entry 9 is the one the canned dictionary holds under its old name, so the edit changes a name
// and adds no entry.
QCoro::Task<Started> dictEdit(Api::Flight &flight)
{
    co_return failureOf(
        co_await ApiClient::dictEdit(flight, u"supplier"_s, 9, u"ООО Новое имя"_s, kActor, {}, {}));
}

// The name and the day are also the two parts of the row's key and what the look searches the list
// for.
QCoro::Task<Started> hireCreate(Api::Flight &flight)
{
    const Api::JsonBody fields{{u"fio"_s, u"Иванов Иван"_s}, {u"hireDate"_s, u"2026-12-21"_s}};
    co_return failureOf(co_await HireApi::create(flight, kActor, fields));
}

// The day is a week later than the one created above, 28 against 21 December, because the list is
// told apart by that day while number and name stay the same.
QCoro::Task<Started> hireUpdate(Api::Flight &flight)
{
    const Api::JsonBody fields{{u"fio"_s, u"Иванов Иван"_s}, {u"hireDate"_s, u"2026-12-28"_s}};
    co_return failureOf(co_await HireApi::update(flight, kActor, 4, fields));
}

// The request names person 12 by number only, whereas the look searches the list by name, so the
// read has to list that person as "Петров Пётр".
QCoro::Task<Started> fireCreate(Api::Flight &flight)
{
    co_return failureOf(co_await HireApi::createFire(flight, kActor, 12, u"2026-12-25"_s, u"н"_s));
}

// The sum is typed with a decimal comma. "4000,5" is 4000.50, which the look receives as 400050,
// that is, counted in hundredths.
QCoro::Task<Started> writeoffAdd(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::addWriteoff(flight, 12, u"4000,5"_s, u"Лист"_s, kActor, false));
}

// Only the record's number is sent. The look also needs task 12, since write-offs are read per
// task, so the row supplies it separately.
QCoro::Task<Started> writeoffDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteWriteoff(flight, 4, kActor));
}

// Acts on all balances at once, so there is no record to name and the row's key uses the fixed
// word "pots".
QCoro::Task<Started> potsZero(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::potZeroAll(flight, kActor));
}

// No read can show whether a password was stored, so this row has neither look nor read and ends
// as Unknown when the answer is lost.
QCoro::Task<Started> passwordSet(Api::Flight &flight)
{
    co_return failureOf(
        co_await NameApi::setPasswordFor(flight, kActor, u"worker@quilmo.local"_s, u"Новый-пароль-1"_s));
}

// The title is what the look searches the author's list for, and together with the author it forms
// the key.
QCoro::Task<Started> taskCreate(Api::Flight &flight)
{
    NewSupplyTask task;
    task.title = u"Табличная задача"_s;
    task.taskText = u"Текст"_s;
    task.assigneeId = u"7"_s;
    task.deadline = 1'800'000'000'000;
    co_return failureOf(co_await ApiClient::createSupplyTask(flight, kActor, task));
}

// The file's name and the number 7 form the key "7|a.txt"; the row has no look, so a lost answer
// stays unknown.
QCoro::Task<Started> taskAttach(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::attachFile(flight, kActor, "bytes", u"a.txt"_s, 7, u"y7"_s));
}

// When a message or file the table sends was sent: a read holding it from then on shows it.
constexpr qint64 kSentAt = 1'800'000'000'000;

// "approval" is the step the request stands at when approved. The look is given the same step and
// has to see the request leave it.
QCoro::Task<Started> hireApprove(Api::Flight &flight)
{
    co_return failureOf(co_await HireApi::approve(flight, kActor, 4, u"approval"_s, 0));
}

// The reason is repeated in the look and in the read, because a rejected request keeps its status
// and is recognised by reason and author.
QCoro::Task<Started> hireReject(Api::Flight &flight)
{
    co_return failureOf(co_await HireApi::reject(flight, kActor, 4, u"Нет места"_s));
}

QCoro::Task<Started> hireCancel(Api::Flight &flight)
{
    co_return failureOf(co_await HireApi::cancel(flight, kActor, 4));
}

// The day sent here does not appear in the read; the row is settled by the step moving on from
// "official".
QCoro::Task<Started> hireOfficialDone(Api::Flight &flight)
{
    co_return failureOf(co_await HireApi::officialDone(flight, kActor, 4, u"2026-12-22"_s));
}

QCoro::Task<Started> hireSkudDone(Api::Flight &flight)
{
    co_return failureOf(co_await HireApi::skudDone(flight, kActor, 4));
}

// Creates a paper for person 12 without a read that could confirm it, so a dropped connection must
// end as Unknown, not as a failure.
QCoro::Task<Started> hireOform(Api::Flight &flight)
{
    co_return failureOf(co_await HireApi::createOform(flight, kActor, 12, u"н"_s));
}

// Department, year and month make up the key "Цех|2026-12". Filling the plan of another month
// would be another record and could be out at the same time.
QCoro::Task<Started> tabPlanFill(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::planFill(flight, kActor, u"Цех"_s, 2026, 12));
}

// The key holds the month alone, so two different files for December 2026 count as the same record
// and cannot be sent side by side.
QCoro::Task<Started> cardPayLoad(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::cardPayLoad(flight, kActor, 2026, 12, u"pay.xlsx"_s, {}));
}

QCoro::Task<Started> salaryReject(Api::Flight &flight)
{
    co_return failureOf(co_await CashApi::salaryReject(flight, kActor, 2026, 12, u"Ошибка"_s, true));
}

QCoro::Task<Started> pricesSync(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::priceSync(flight, kActor));
}

// Unlike the password set for someone else, the key here is the actor himself. Neither of the two
// has a read that could settle it.
QCoro::Task<Started> ownPassword(Api::Flight &flight)
{
    co_return failureOf(
        co_await ApiClient::changePassword(flight, kActor, u"Старый-пароль-1"_s, u"Новый-пароль-1"_s));
}

// Project number and file name form the key "3|a.dxf", while the other texts in the call are not
// part of it.
QCoro::Task<Started> attachDxf(Api::Flight &flight)
{
    co_return failureOf(
        co_await ApiClient::prodAttachDxf(flight, kActor, 3, u"КМ-1"_s, u"1"_s, u"a.dxf"_s, "dxf"));
}

// Takes no actor, unlike most operations here; the project's number is all that is sent and all
// that the key holds.
QCoro::Task<Started> launchFinish(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodFinish(flight, 3));
}

// The key of this action joins kind and number with a space, "supplier 9", whereas dict.add and
// dict.edit use a line break. The row must follow the form as it stands.
QCoro::Task<Started> dictDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::dictDelete(flight, u"supplier"_s, 9, kActor));
}

// The sum goes out as the text "250" and comes back in the statement as the number 250, so the
// look has to bridge the two forms.
QCoro::Task<Started> potAdjust(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::potAdjust(flight, u"p1"_s, u"250"_s, u"Сверка"_s, kActor));
}

// Adjustment 6 is identified by its own number; the balance p1 goes along because the statement to
// be read afterwards belongs to it.
QCoro::Task<Started> potAdjustDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::potAdjustDelete(flight, 6, u"p1"_s, kActor));
}

QCoro::Task<Started> potZero(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::potZero(flight, u"p1"_s, kActor));
}

// 60 is the value the look waits for; the canned read shows 20 before the change, so a stale read
// cannot pass for a stored one.
QCoro::Task<Started> deliveryPercent(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::setDeliveryPercent(flight, 7, 60, kActor));
}

QCoro::Task<Started> taskTake(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::taskTake(flight, 7, kActor));
}

QCoro::Task<Started> taskDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteTask(flight, 7, kActor));
}

// Gives the code back as its own wording. cancelTask and uncancelTask ask for such a function, and
// the test needs no translation since it compares the final words with the failure's own.
QString codeWords(const QString &code)
{
    return code;
}

QCoro::Task<Started> taskCancel(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::cancelTask(flight, 7, kActor, u"Не нужна"_s, codeWords));
}

QCoro::Task<Started> taskUncancel(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::uncancelTask(flight, 7, kActor, codeWords));
}

// The filled fields go to the server only. The look is given just the task's number and judges by
// its status, so these values can change without touching the read.
QCoro::Task<Started> taskToPlan(Api::Flight &flight)
{
    TaskToPlan plan;
    plan.supplier = u"АО Сталь"_s;
    plan.summaScheta = u"1000"_s;
    plan.summaKOplate = u"1000"_s;
    plan.deliveryDate = u"2026-12-30"_s;
    plan.nomerScheta = u"17"_s;
    co_return failureOf(co_await ApiClient::taskToPlan(flight, 7, kActor, plan));
}

// One source for the edit that is sent and the edit that is looked for, so the two cannot drift
// apart. Only the title is set; the other fields keep their defaults.
TaskEdit titleEdit()
{
    TaskEdit edit;
    edit.title = u"Новое название"_s;
    return edit;
}

QCoro::Task<Started> taskEdit(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::editTask(flight, 7, kActor, titleEdit()));
}

// The text is part of the key "7|Привет", so two different replies to one task are separate
// records and may be on their way together.
QCoro::Task<Started> taskChat(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::taskChatReply(flight, 7, kActor, u"Привет"_s, 0));
}

// The message carries a file and no text, so the look searches by file name, author and time.
QCoro::Task<Started> taskChatFile(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::taskChatFile(flight, 7, kActor, u"a.pdf"_s, "pdf"));
}

// Addresses message 30 in task 7. The same pair is used for the deletion below, and the canned
// discussion holds a message under that number.
QCoro::Task<Started> taskChatEdit(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::editTaskChatMessage(flight, 7, 30, kActor, u"Исправлено"_s));
}

QCoro::Task<Started> taskChatDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteTaskMessage(flight, 7, 30, kActor));
}

// The amount "500.00" is sent, but the look is not given it and the canned document has none.
// Kind, number and date decide.
QCoro::Task<Started> docAdd(Api::Flight &flight)
{
    co_return failureOf(
        co_await ApiClient::addTaskDoc(flight, 7, kActor, kSentAt, u"upd"_s, u"УПД-5"_s, u"500.00"_s));
}

// Names document 40 without its task. The look gets task 7 as well, because the documents are read
// per task.
QCoro::Task<Started> docEdit(Api::Flight &flight)
{
    co_return failureOf(
        co_await ApiClient::editTaskDoc(flight, 40, kActor, kSentAt, u"upd"_s, u"УПД-6"_s, u"500.00"_s));
}

QCoro::Task<Started> docDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteTaskDoc(flight, 40, 7, kActor));
}

QCoro::Task<Started> docsFull(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::setDocsFull(flight, 7, true, kActor));
}

// Used for the key, the request and the look of logi.create, so all three speak of the same
// pickup.
LogiFields pickupFields()
{
    return {{u"kind"_s, u"pickup"_s}, {u"company"_s, u"ООО Груз"_s}, {u"address"_s, u"Ленина, 1"_s}};
}

// A single field, so the look for the update compares the comment and leaves the rest of the
// request out of account.
LogiFields commentFields()
{
    return {{u"comment"_s, u"Позвонить"_s}};
}

const LogiPoint kPlace{55.75, 37.61};

// The server gives the new request its number, so the look cannot ask for an id and searches by
// the fields that were sent.
QCoro::Task<Started> logiCreate(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::create(flight, kActor, pickupFields()));
}

QCoro::Task<Started> logiUpdate(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::update(flight, kActor, 20, commentFields()));
}

QCoro::Task<Started> logiCancel(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::cancel(flight, kActor, 20));
}

// The order of the numbers is the content: request 21 is to come first and 20 second, the reverse
// of what the canned day shows before it is stored.
QList<qint64> routeIds()
{
    return {21, 20};
}

QCoro::Task<Started> logiRoute(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::saveRoute(flight, kActor, u"2026-12-21"_s, routeIds()));
}

QCoro::Task<Started> logiDone(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::done(flight, kActor, 20, true));
}

// Sends latitude and longitude as two numbers, while the look takes the pair kPlace as a whole.
QCoro::Task<Started> logiPoint(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::setPoint(flight, kActor, 20, kPlace.first, kPlace.second));
}

QCoro::Task<Started> logiBase(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::setBase(flight, kActor, kPlace.first, kPlace.second));
}

// Shared by creation, update and the look of the update. The number "П-100" also appears in the
// keys and the canned project lists.
NewProjectForm launchForm()
{
    NewProjectForm form;
    form.num = u"П-100"_s;
    form.machine = u"Станок"_s;
    form.customer = u"АО Завод"_s;
    form.city = u"Тула"_s;
    return form;
}

QCoro::Task<Started> launchCreate(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodCreate(flight, kActor, launchForm()));
}

QCoro::Task<Started> launchUpdate(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodUpdate(flight, kActor, 3, launchForm()));
}

// The body is put together here and carries the actor inside it, where the other launch operations
// take the actor as an argument.
QCoro::Task<Started> launchImport(Api::Flight &flight)
{
    const Api::JsonBody body{{u"actorEmail"_s, kActor}, {u"num"_s, u"П-100"_s}};
    co_return failureOf(co_await ApiClient::prodImport(flight, body));
}

QCoro::Task<Started> prodProjectDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodDeleteProject(flight, 3, kActor));
}

// Moves the task to "bend". The look names "cut" as the area and "bend" as the stage, which is how
// the canned task is filled.
QCoro::Task<Started> prodTaskStage(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodMoveTask(flight, 15, u"bend"_s, kActor));
}

// The request says "send" and the read later says "sent": the first is the command, the second the
// resulting state.
QCoro::Task<Started> prodTaskKompl(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodTaskKompl(flight, 15, u"send"_s, kActor));
}

// Item 50 is already linked before the action is stored and 51 is not, so finding just one of the
// two must not count as done.
QList<qint64> linkedItems()
{
    return {50, 51};
}

QCoro::Task<Started> prodSupplyLink(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodSupplyLink(flight, 7, linkedItems(), kActor));
}

QCoro::Task<Started> proektAdd(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::proektAdd(flight, u"П-200"_s, u"base"_s, kActor));
}

// Number 11 is sent without its future parent; the read shows the link by gaining a parentId.
QCoro::Task<Started> proektLink(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::proektLink(flight, 11, kActor));
}

QCoro::Task<Started> proektDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::proektDelete(flight, 11, kActor));
}

// The trailing 0 stays out of the key, which is made of the chat's number and the text:
// "5|Привет".
QCoro::Task<Started> msgrSend(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::sendMsgrMessage(flight, 5, kActor, u"Привет"_s, 0));
}

// The row's key is "5|a.pdf|3", and its last part equals the size of the three-byte content "pdf".
// Other content needs another key.
QCoro::Task<Started> msgrSendFile(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::sendMsgrFile(flight, 5, kActor, u"a.pdf"_s, "pdf", 0));
}

// The message is named without its chat. The look and the read path bring in chat 5, because
// messages are read per chat.
QCoro::Task<Started> msgrDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteMessengerMessage(flight, 30, kActor));
}

QCoro::Task<Started> msgrEdit(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::editMessengerMessage(flight, 30, kActor, u"Исправлено"_s));
}

// Builds the message that OutgoingTexts::look compares with the chat's messages. For a sent file
// the text is left empty and only the file name is given.
MsgrMessage sentText(const QString &text, const QString &fileName = {})
{
    MsgrMessage sent;
    sent.text = text;
    sent.fileName = fileName;
    return sent;
}

QCoro::Task<Started> prodChat(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodTaskChatSend(flight, 15, kActor, u"Привет"_s));
}

QCoro::Task<Started> prodChatFile(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodTaskChatFile(flight, 15, kActor, u"a.pdf"_s, "pdf", {}));
}

// Here the task and the message both go into the call, and the same pair, 15 and 30, is handed to
// the look.
QCoro::Task<Started> prodChatDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodTaskChatDelete(flight, 15, 30, kActor));
}

// First and last name are sent together; the canned read differs only in the last name, so a look
// at the first name alone would be fooled.
QCoro::Task<Started> ownName(Api::Flight &flight)
{
    co_return failureOf(co_await NameApi::setMine(flight, kActor, u"Иван"_s, u"Петров"_s));
}

// Image bytes cannot be compared in the list of pictures, so the outcome is judged by the
// picture's version number going up.
QCoro::Task<Started> ownAvatar(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::uploadAvatar(flight, kActor, u"me.png"_s, "png"));
}

QCoro::Task<Started> ownAvatarDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteAvatar(flight, kActor));
}

// The address is the record of the key and what the look searches for. The password and the names
// do not take part in the settling.
QCoro::Task<Started> userRegister(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::registerUser(flight, kActor, u"new@quilmo.local"_s, u"Иван"_s,
                                                         u"Новый"_s, u"Пароль-1"_s));
}

QCoro::Task<Started> userName(Api::Flight &flight)
{
    co_return failureOf(
        co_await NameApi::setFor(flight, kActor, u"worker@quilmo.local"_s, u"Пётр"_s, u"Рабочий"_s));
}

QCoro::Task<Started> userDelete(Api::Flight &flight)
{
    co_return failureOf(co_await NameApi::deleteUser(flight, kActor, u"worker@quilmo.local"_s));
}

// Names the worker by the id "8", as text, not by address. The canned list of users gives the
// worker the same id.
QCoro::Task<Started> accessSet(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::setAccess(flight, kActor, u"8"_s, u"allowed"_s, true));
}

// Item 50 alone, shared by the starts and the looks of the stage, kit, state and area rows, so
// these speak of the same item.
QList<qint64> stagedItems()
{
    return {50};
}

QCoro::Task<Started> prodItemsStage(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodItemsStage(flight, stagedItems(), u"bend"_s, kActor));
}

QCoro::Task<Started> prodItemsKompl(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodItemsKompl(flight, 15, stagedItems(), kActor));
}

// Goes to the same path and under the same key as prodItemArea below; the two rows differ in the
// read's field and in `variant`.
QCoro::Task<Started> prodItemState(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodSetItemState(flight, 50, u"done"_s, kActor));
}

// Marks the item done at one area only. The look therefore asks for that area in the item's list
// and not for the item's overall state.
QCoro::Task<Started> prodItemArea(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::prodSetItemArea(flight, 50, u"Сварка"_s, true, kActor));
}

// The member list is sent but not looked for: the new group is recognised by its title and by a
// number not seen before.
QCoro::Task<Started> groupCreate(Api::Flight &flight)
{
    const QStringList members{u"worker@quilmo.local"_s};
    co_return failureOf(co_await ApiClient::createChat(flight, kActor, {}, members, u"Бригада"_s));
}

QCoro::Task<Started> groupPicture(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::uploadGroupAvatar(flight, 5, kActor, u"g.png"_s, "png"));
}

QCoro::Task<Started> groupPictureDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteGroupAvatar(flight, 5, kActor));
}

// updateGroup takes the description before the title, while the look groupRenamed takes the title
// first. Both are optional texts, so a swapped order would compile and rename the wrong field.
QCoro::Task<Started> groupRename(Api::Flight &flight)
{
    const std::optional<QString> title = u"Новое имя"_s;
    const std::optional<QString> descr;
    co_return failureOf(co_await ApiClient::updateGroup(flight, 5, kActor, descr, title));
}

// The address is sent in lower case, and the read answers it with a capital letter, so the look
// must not depend on letter case.
QCoro::Task<Started> groupAddMember(Api::Flight &flight)
{
    co_return failureOf(
        co_await ApiClient::changeGroupMember(flight, 5, kActor, u"worker@quilmo.local"_s, u"add"_s));
}

QCoro::Task<Started> groupDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::deleteGroup(flight, 5, kActor));
}

// Name and birth date make up the key, the name in lower case there: "сидоров сидор|1990-05-01".
QCoro::Task<Started> staffAdd(Api::Flight &flight)
{
    const Api::JsonBody fields{{u"fio"_s, u"Сидоров Сидор"_s}, {u"birthDate"_s, u"1990-05-01"_s}};
    co_return failureOf(co_await HrApi::add(flight, kActor, fields));
}

// The look wants a QJsonObject and the request an Api::JsonBody, so the phone number is written
// out in both functions and has to be kept equal by hand.
QJsonObject staffEdit()
{
    return QJsonObject{{u"phone"_s, u"+7 900 000-00-00"_s}};
}

QCoro::Task<Started> staffUpdate(Api::Flight &flight)
{
    const Api::JsonBody fields{{u"phone"_s, u"+7 900 000-00-00"_s}};
    co_return failureOf(co_await HrApi::update(flight, kActor, 12, fields));
}

QCoro::Task<Started> staffDelete(Api::Flight &flight)
{
    co_return failureOf(co_await HrApi::deleteEmployee(flight, kActor, 12));
}

// The date goes to the server only. The look is given a flag, true for dismissed and false for
// restored, and reads the status of the person's card.
QCoro::Task<Started> staffFire(Api::Flight &flight)
{
    co_return failureOf(co_await HrApi::fire(flight, kActor, 12, u"2026-12-25"_s));
}

QCoro::Task<Started> staffRestore(Api::Flight &flight)
{
    co_return failureOf(co_await HrApi::restore(flight, kActor, 12));
}

// Both days lie in 2026, the year the look asks the plan for. A segment in another year would be
// missing from that plan.
QCoro::Task<Started> vacAdd(Api::Flight &flight)
{
    co_return failureOf(co_await VacApi::add(flight, kActor, 12, u"2026-07-01"_s, u"2026-07-14"_s, {}));
}

// Segment 70 is sent by number alone; the look gets the year too, because the plan is read by
// year.
QCoro::Task<Started> vacDel(Api::Flight &flight)
{
    co_return failureOf(co_await VacApi::del(flight, kActor, 70));
}

// The sheet is addressed by number 31, while the look reads it by department and month. The canned
// month therefore answers with sheet 31 of that department.
QCoro::Task<Started> tabReady(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::ready(flight, kActor, 31));
}

QCoro::Task<Started> tabSign(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::sign(flight, kActor, 31));
}

QCoro::Task<Started> tabReject(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::reject(flight, kActor, 31, u"Пересчитать"_s));
}

QCoro::Task<Started> tabReopen(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::reopen(flight, kActor, 31, u"Ошибка в часах"_s));
}

// One edit for request and look: eight hours for person 12 on 1 December, against the four hours
// that the canned sheet shows before.
HrTabDayEdit dayEdit()
{
    HrTabDayEdit edit;
    edit.empId = 12;
    edit.ymd = u"2026-12-01"_s;
    edit.hours = 8;
    return edit;
}

QCoro::Task<Started> tabDay(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::setDay(flight, kActor, u"Цех"_s, dayEdit()));
}

// Signs the sheets of December that stand at the step "check". The step is part of the key, so
// signing at another step is another record.
QCoro::Task<Started> tabSignAll(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::signAll(flight, kActor, 2026, 12, u"check"_s));
}

// 22 working days of 8 hours give the 176 hours sent along. Both numbers are passed to the look.
QCoro::Task<Started> calendarSet(Api::Flight &flight)
{
    co_return failureOf(co_await HrApi::calendarSet(flight, kActor, 2026, 12, 22, 176));
}

// Used by creation, update and both looks. Person, kind and reason form the creation's key
// "12|premium|За план".
HrMemoDraft memoDraft()
{
    HrMemoDraft draft;
    draft.kind = u"premium"_s;
    draft.empId = 12;
    draft.reason = u"За план"_s;
    draft.amount = u"5000"_s;
    return draft;
}

QCoro::Task<Started> memoCreate(Api::Flight &flight)
{
    co_return failureOf(co_await MemoApi::create(flight, kActor, memoDraft()));
}

QCoro::Task<Started> memoUpdate(Api::Flight &flight)
{
    co_return failureOf(co_await MemoApi::update(flight, kActor, 60, memoDraft()));
}

QCoro::Task<Started> memoSign(Api::Flight &flight)
{
    co_return failureOf(co_await MemoApi::sign(flight, kActor, 60));
}

QCoro::Task<Started> memoReject(Api::Flight &flight)
{
    co_return failureOf(co_await MemoApi::reject(flight, kActor, 60, u"Нет основания"_s));
}

QCoro::Task<Started> memoDelete(Api::Flight &flight)
{
    co_return failureOf(co_await MemoApi::remove(flight, kActor, 60));
}

QCoro::Task<Started> cashSheetOpen(Api::Flight &flight)
{
    co_return failureOf(co_await CashApi::sheetOpen(flight, kActor, 2026, 12));
}

// Sheet 81 and person 12 form the key, so closing two people of one sheet are separate actions.
QCoro::Task<Started> salaryClose(Api::Flight &flight)
{
    co_return failureOf(co_await CashApi::salaryClose(flight, kActor, 81, 12));
}

// The price is keyed by section, material and thickness, not by a number, because a new price has
// none yet: "sheet|Ст3|4".
QCoro::Task<Started> priceSave(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::priceSave(flight, u"Ст3"_s, u"4"_s, kActor, u"sheet"_s, 95.5));
}

QCoro::Task<Started> priceDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::priceDelete(flight, 90, kActor));
}

// Two thicknesses of one material. The canned list holds the first from the start, so the import
// counts as done only when both are there.
QList<PriceImportItem> importedPrices()
{
    return {{u"Ст3"_s, u"4"_s, 95.5}, {u"Ст3"_s, u"6"_s, 97}};
}

QCoro::Task<Started> pricesImport(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::priceImport(flight, importedPrices(), kActor, u"sheet"_s));
}

// No number is set, which marks the client as new; the key begins with "new" for the same reason.
// Name and city are found again in the canned register.
ServiceClient newClient()
{
    ServiceClient client;
    client.name = u"ООО Клиент"_s;
    client.city = u"Тула"_s;
    return client;
}

QCoro::Task<Started> clientSave(Api::Flight &flight)
{
    co_return failureOf(co_await ServiceApi::save(flight, kActor, newClient()));
}

QCoro::Task<Started> clientDelete(Api::Flight &flight)
{
    co_return failureOf(co_await ServiceApi::deleteClient(flight, kActor, 44));
}

QCoro::Task<Started> storageCleanup(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::storageCleanup(flight, kActor));
}

// The first of the background operations. Their rows have no look, and settles() ends them right
// after the single receipt without settling.
QCoro::Task<Started> chatSeen(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::markChatSeen(flight, 5, kActor));
}

QCoro::Task<Started> notifRead(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::markNotificationRead(flight, kActor, 100));
}

QCoro::Task<Started> notifReadAll(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::markAllNotificationsRead(flight, kActor));
}

QCoro::Task<Started> presencePing(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::presencePing(flight, kActor));
}

QCoro::Task<Started> presenceOffline(Api::Flight &flight)
{
    // Sent on leaving, its outcome asked by nobody.
    co_await ApiClient::presenceOffline(flight, kActor);
    // Reports success whatever happened. That suffices for a background row, which drops the
    // result; a settled row has to bring back a failure.
    co_return std::nullopt;
}

// Two points for a route that is only computed. Nothing is stored by it, which is why its action
// runs as a background one.
QList<LogiPoint> plannedPoints()
{
    return {{55.7, 37.6}, kPlace};
}

QCoro::Task<Started> logiPlan(Api::Flight &flight)
{
    co_return failureOf(co_await LogiApi::plan(flight, kActor, plannedPoints(), false));
}

// The departments go out as Цех, Склад, and the look is given them as Склад, Цех, so a comparison
// that depended on their order would fail.
QCoro::Task<Started> tabRights(Api::Flight &flight)
{
    const QStringList depts{u"Цех"_s, u"Склад"_s};
    co_return failureOf(co_await HrApi::tabRightsSet(flight, kActor, u"worker@quilmo.local"_s, depts));
}

QCoro::Task<Started> positionLevel(Api::Flight &flight)
{
    co_return failureOf(co_await HrApi::positionLevelSet(flight, kActor, u"Мастер"_s, 2));
}

QCoro::Task<Started> planDept(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::planDeptSet(flight, kActor, u"Цех"_s, true));
}

// The file an upload streams, kept for the whole run.
QString uploadedFile()
{
    // Being static, the file is written on the first call and reused by the three upload rows; its
    // object lives until the program ends, which is when the file is removed.
    static QTemporaryFile file;
    if (!file.isOpen() && file.open()) {
        file.write("package");
        // The upload opens the file by name, so the bytes must have left this object's buffer
        // first.
        file.flush();
    }
    return file.fileName();
}

// The version "1.2.3" is both the key's record and the value the look waits for; the three uploads
// differ in the field or path where it is read back.
QCoro::Task<Started> releaseUpload(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::uploadRelease(flight, kActor, uploadedFile(), {}, u"1.2.3"_s));
}

QCoro::Task<Started> setupUpload(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::uploadSetup(flight, kActor, uploadedFile(), u"1.2.3"_s));
}

QCoro::Task<Started> apkUpload(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::uploadApk(flight, kActor, uploadedFile(), {}, u"1.2.3"_s));
}

// Eleven hours planned for person 12 on 2 December. Department, person and day form the key, so
// the hours can be changed without touching it.
QCoro::Task<Started> planSet(Api::Flight &flight)
{
    co_return failureOf(co_await TabApi::planSet(flight, kActor, u"Цех"_s, 12, u"2026-12-02"_s, 11, false));
}

QCoro::Task<Started> supplyChatSend(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::chatSend(flight, u"ext-1"_s, u"Привет"_s, kActor));
}

// The memo as the signer saw it. Its status "approval" equals the one in the unsigned read, so the
// look can recognise the change by comparison.
HrMemo memoBefore()
{
    HrMemo memo;
    memo.id = 60;
    memo.status = u"approval"_s;
    return memo;
}

// The common shape of a list answer: the "ok" flag and one named array. A single object passed in
// braces becomes an array of one.
QJsonObject okWith(const QString &key, const QJsonArray &items)
{
    return QJsonObject{{u"ok"_s, true}, {key, items}};
}

// The hiring request's card as its read answers it.
QJsonObject hireCard(QJsonObject request)
{
    // Number and name are put in after the caller's fields and so win over them; the callers
    // choose the status and the rejection.
    request.insert(u"id"_s, 4);
    request.insert(u"fio"_s, u"Иванов Иван"_s);
    return QJsonObject{{u"ok"_s, true}, {u"request"_s, request}, {u"log"_s, QJsonArray{}}};
}

// Supply task 7 as its read answers it: the task's fields and its discussion.
QJsonObject taskRead(QJsonObject task, const QJsonArray &chat = {})
{
    // The number is fixed to 7, but a title passed in is kept: toString() falls back to the
    // default only when the field is missing. Thus the edit row can show its new title.
    task.insert(u"id"_s, 7);
    task.insert(u"title"_s, task.value(u"title"_s).toString(u"Табличная задача"_s));
    return QJsonObject{{u"ok"_s, true}, {u"task"_s, task}, {u"chat"_s, chat}};
}

// Author and time are fixed to kActor and kSentAt, so two messages of one list differ by number,
// text and file only.
QJsonObject chatMessage(qint64 id, const QString &text, const QString &fileName = {})
{
    QJsonObject message{
        {u"id"_s, id}, {u"authorEmail"_s, kActor}, {u"text"_s, text}, {u"createdAt"_s, kSentAt}};
    // File fields appear only with a file name. A plain text message has no such keys at all,
    // which differs from having empty ones.
    if (!fileName.isEmpty()) {
        message.insert(u"fileId"_s, 3);
        message.insert(u"fileName"_s, fileName);
    }
    return message;
}

// Supplier balance p1's statement as its read answers it.
QJsonObject potStatement(const QJsonArray &adjusts, double balance)
{
    return QJsonObject{{u"ok"_s, true},         {u"key"_s, u"p1"_s},          {u"supplier"_s, u"АО Сталь"_s},
                       {u"balance"_s, balance}, {u"inflows"_s, QJsonArray{}}, {u"outflows"_s, QJsonArray{}},
                       {u"adjusts"_s, adjusts}};
}

// The sum is a plain number here, not the text that the request sends.
QJsonObject potAdjustItem(qint64 id, int summa, const QString &comment)
{
    return QJsonObject{{u"id"_s, id}, {u"summa"_s, summa}, {u"comment"_s, comment}};
}

// Kind and date are the same for each document, so the rows tell documents apart by id and number.
QJsonObject docItem(qint64 id, const QString &number)
{
    return QJsonObject{{u"id"_s, id}, {u"kind"_s, u"upd"_s}, {u"number"_s, number}, {u"docDate"_s, kSentAt}};
}

// The logistics day as its read answers it.
QJsonObject logiDay(const QJsonArray &pool, const QJsonArray &route = {}, const QJsonObject &base = {})
{
    // `pool` holds the requests still to be placed and `route` those in the day's route; rows fill
    // whichever their look has to search.
    QJsonObject day{{u"ok"_s, true}, {u"date"_s, u"2026-12-21"_s}, {u"pool"_s, pool}, {u"route"_s, route}};
    // Without a base the key is left out altogether, which is the state before logi.base is
    // stored.
    if (!base.isEmpty())
        day.insert(u"base"_s, base);
    return day;
}

// The number and the author are set last and replace whatever the caller passed under those names.
QJsonObject logiRequest(qint64 id, QJsonObject fields = {})
{
    fields.insert(u"id"_s, id);
    fields.insert(u"createdBy"_s, kActor);
    return fields;
}

// `source` tells a project entered by hand from one brought in from a folder. The import row
// depends on it, since both its projects bear the same number.
QJsonObject launched(qint64 id, const QString &num, const QString &source, const QString &city = {})
{
    return QJsonObject{{u"id"_s, id},
                       {u"num"_s, num},
                       {u"source"_s, source},
                       {u"machine"_s, u"Станок"_s},
                       {u"customer"_s, u"АО Завод"_s},
                       {u"city"_s, city}};
}

// Chat 5 as its read answers it.
QJsonObject chatRead(const QJsonArray &messages)
{
    return QJsonObject{{u"ok"_s, true}, {u"messages"_s, messages}, {u"members"_s, QJsonArray{}}};
}

// The users' list as its read answers it: worker (id 8) with these fields, and the actor.
QJsonObject usersRead(const QJsonArray &more)
{
    // The actor is in the list from the start, so even the answer without the worker is not empty.
    QJsonArray users{QJsonObject{{u"id"_s, u"1"_s}, {u"email"_s, kActor}}};
    for (const QJsonValue &user : more)
        users << user;
    return okWith(u"users"_s, users);
}

// Called without fields it gives a bare user, enough for the deletion row, where only presence
// matters.
QJsonObject worker(QJsonObject fields = {})
{
    fields.insert(u"id"_s, u"8"_s);
    fields.insert(u"email"_s, u"worker@quilmo.local"_s);
    return fields;
}

// Project 3's tree as its read answers it: item 50 with these fields.
QJsonObject projectTree(QJsonObject item)
{
    // The tree has one item, so each item row shows its change in a single field of item 50.
    item.insert(u"id"_s, 50);
    return okWith(u"items"_s, {item});
}

// Group 5's details as their read answers them.
QJsonObject groupInfo(QJsonObject info, const QJsonArray &members = {})
{
    info.insert(u"ok"_s, true);
    info.insert(u"members"_s, members);
    return info;
}

// The user's chat list as its read answers it.
QJsonObject chatList(const QJsonArray &groups)
{
    return QJsonObject{{u"chats"_s, groups}, {u"contacts"_s, QJsonArray{}}};
}

// The time is the same for all groups; number and title are what the looks have to go by.
QJsonObject groupSummary(qint64 id, const QString &title)
{
    return QJsonObject{
        {u"id"_s, id}, {u"kind"_s, u"group"_s}, {u"title"_s, title}, {u"updatedAt"_s, kSentAt}};
}

// Person 12's card as its read answers it.
QJsonObject staffCard(QJsonObject employee)
{
    employee.insert(u"id"_s, 12);
    employee.insert(u"fio"_s, u"Петров Пётр"_s);
    return QJsonObject{{u"ok"_s, true}, {u"employee"_s, employee}};
}

// A list entry with number and name only. Two such entries may share a name, which the row for
// adding a person makes use of.
QJsonObject staffItem(qint64 id, const QString &fio)
{
    return QJsonObject{{u"id"_s, id}, {u"fio"_s, fio}};
}

// A task of the supply department's list.
QJsonObject deskTaskItem(qint64 id, const QString &title)
{
    // The shown number is derived from the id, so task 14 gets 1214; it keeps the numbers of the
    // listed tasks distinct.
    return QJsonObject{{u"id"_s, id}, {u"quilmoNum"_s, 1200 + id}, {u"title"_s, title}};
}

// The vacation plan of 2026 as its read answers it: person 12's segments.
QJsonObject vacPlan(const QJsonArray &segments)
{
    // All segments belong to person 12, so the rows vary only in which segments are present.
    const QJsonObject row{{u"empId"_s, 12}, {u"fio"_s, u"Петров Пётр"_s}, {u"segments"_s, segments}};
    return okWith(u"rows"_s, {row});
}

QJsonObject vacSegment(qint64 id, const QString &from, const QString &to)
{
    return QJsonObject{{u"id"_s, id}, {u"from"_s, from}, {u"to"_s, to}};
}

// The sheet of Цех for December 2026 as its read answers it.
QJsonObject tabMonth(const QString &status, const QJsonArray &days = {})
{
    // Sheet 31 has an empty staff list in all rows. A row shows its change either in the status or
    // in `days`.
    const QJsonObject sheet{{u"id"_s, 31}, {u"dept"_s, u"Цех"_s}, {u"status"_s, status}};
    return QJsonObject{
        {u"ok"_s, true}, {u"sheet"_s, sheet}, {u"employees"_s, QJsonArray{}}, {u"days"_s, days}};
}

QJsonObject memoItem(qint64 id, QJsonObject fields = {})
{
    fields.insert(u"id"_s, id);
    fields.insert(u"kind"_s, u"premium"_s);
    fields.insert(u"empId"_s, 12);
    // A reason passed by the caller stays, and a missing one becomes the reason of memoDraft().
    // Only the update row passes its own, "Черновик", for the state before.
    fields.insert(u"reason"_s, fields.value(u"reason"_s).toString(u"За план"_s));
    return fields;
}

// The material is the same for all prices, so id, thickness and price distinguish them.
QJsonObject priceRow(qint64 id, const QString &thickness, double price)
{
    return QJsonObject{
        {u"id"_s, id}, {u"material"_s, u"Ст3"_s}, {u"thickness"_s, thickness}, {u"price"_s, price}};
}

QJsonObject clientItem(qint64 id, const QString &name, const QString &city)
{
    return QJsonObject{{u"id"_s, id}, {u"name"_s, name}, {u"city"_s, city}, {u"equipment"_s, QJsonArray{}}};
}

// `dayKey` names the field that holds the day: "hireDate" for a hiring and "fireDate" for a
// dismissal. The looks ask for the same field name.
QJsonObject hireItem(qint64 id, const QString &kind, const QString &fio, const QString &dayKey,
                     const QString &day)
{
    return QJsonObject{
        {u"id"_s, id}, {u"kind"_s, kind}, {u"fio"_s, fio}, {dayKey, day}, {u"status"_s, u"approval"_s}};
}

// A posting to the desk, a mass set in the costing, a direct chat opened.
const QString kPeer = u"peer@quilmo.local"_s;

// The amount is typed with a space between the thousands. "1 500" becomes 150000 in the key, that
// is, 1500 counted in hundredths.
QCoro::Task<Started> cashAdd(Api::Flight &flight)
{
    co_return failureOf(
        co_await CashApi::add(flight, kActor, u"1 500"_s, 12, u"in"_s, u"Сдача выручки"_s, "png"));
}

// The amount is in hundredths, 150000, while the canned operation says 1500. The last number, 40,
// is that of the operation which the read holds from the start.
CashPosting cashPosting()
{
    return CashPosting{u"in"_s, u"Петров Пётр"_s, u"Сдача выручки"_s, 150000, kActor, 40};
}

// Kind, person, amount and author are equal in all operations, so only number and reason separate
// an old one from the new.
QJsonObject cashOp(qint64 id, const QString &reason)
{
    return QJsonObject{{u"id"_s, id},         {u"kind"_s, u"in"_s}, {u"empFio"_s, u"Петров Пётр"_s},
                       {u"reason"_s, reason}, {u"amount"_s, 1500},  {u"createdBy"_s, kActor}};
}

// The same endpoint as cashAdd, but the last argument ties the payout to sheet 80. The reason is
// repeated in the key and the look.
QCoro::Task<Started> advancePay(Api::Flight &flight)
{
    co_return failureOf(co_await CashApi::add(flight, kActor, u"5 000"_s, 12, u"out"_s,
                                              u"Аванс за декабрь 2026"_s, "png", 80));
}

// The payout already on the sheet before the action. The look is given it so that it does not take
// an old payout for the new one.
QSet<qint64> knownPayouts()
{
    return {50};
}

// Pays 20 000 on salary sheet 81. The look gets 1'000'000 and 2'000'000, in hundredths: 10 000
// paid before and 20 000 added, which agrees with the read's step from 10000 to 30000.
QCoro::Task<Started> salaryPay(Api::Flight &flight)
{
    co_return failureOf(co_await CashApi::add(flight, kActor, u"20 000"_s, 12, u"out"_s,
                                              u"Зарплата за декабрь 2026"_s, "png", 81));
}

QCoro::Task<Started> costMass(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::costSetMass(flight, 55, kActor, 2.5));
}

// Builds a whole costing from the shared fixture and replaces the mass of position 55 only, so the
// look has to find that position inside a nested plan.
QJsonObject costDetails(double mass)
{
    QJsonObject position = CostFixture::position(55, u"У-1"_s);
    position.insert(u"mass"_s, mass);
    const QJsonArray plans{CostFixture::plan(270, {position}, {}, {CostFixture::node(u"У-1"_s, 1)})};
    return CostFixture::details(plans, 0);
}

QCoro::Task<Started> openDirect(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::openDirectChat(flight, kActor, kPeer));
}

// The payments grid's moves, each on task quilmo_7 (invoice 17) of the plan list.
QStringList movedTasks()
{
    return {u"quilmo_7"_s};
}

// The payment order is set by invoice number, the other moves by task id. Both lists mean the same
// row, quilmo_7 with invoice 17.
QStringList orderedNums()
{
    return {u"17"_s};
}

// All the moves use the record of the same task, so their keys differ by action alone.
Api::ActionKey moveKey(const QString &action)
{
    return {action, ApiClient::supplyTaskRecord(u"quilmo_7"_s)};
}

// Serves the moves that take the task off the list. Each call makes its own SupplyMoved, so
// nothing is carried from one settling to the next.
Api::DoneLook movedLook()
{
    return ApiClient::tasksGoneLook(ApiClient::fetchPlanOplat, movedTasks(), std::make_shared<SupplyMoved>());
}

QCoro::Task<Started> supplyOrder(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::setOchorodnost(flight, orderedNums(), 3, kActor));
}

QCoro::Task<Started> supplyToApproval(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::quilmoToApproval(flight, movedTasks(), kActor));
}

// The comment for the rework is sent but not looked for; it is enough that the task has left the
// list.
QCoro::Task<Started> supplyRework(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::quilmoRework(flight, movedTasks(), u"Не та сумма"_s, kActor));
}

QCoro::Task<Started> supplyFinanceApprove(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::financeApprove(flight, movedTasks(), kActor));
}

QCoro::Task<Started> supplyApprovalReturn(Api::Flight &flight)
{
    co_return failureOf(
        co_await ApiClient::quilmoApprovalReturn(flight, movedTasks(), u"Не те реквизиты"_s, kActor));
}

QCoro::Task<Started> supplyMarkPaid(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::markPaid(flight, movedTasks(), kActor));
}

QCoro::Task<Started> supplyPaymentReturn(Api::Flight &flight)
{
    co_return failureOf(co_await ApiClient::paymentReturn(flight, movedTasks(), kActor, u"Позже"_s));
}

// The plan list: task quilmo_8 always, quilmo_7 (invoice 17) with its payment order until it moves away.
QJsonObject planList(bool holdsSeven, const QString &order = u"1"_s)
{
    // Task quilmo_8 stays in the list in both states, so the answer remains a real list when
    // quilmo_7 has gone and an empty one is not mistaken for a move.
    QJsonArray rows{QJsonObject{{u"taskId"_s, u"quilmo_8"_s}, {u"quilmoNum"_s, u"18"_s}}};
    if (holdsSeven)
        rows << QJsonObject{
            {u"taskId"_s, u"quilmo_7"_s}, {u"quilmoNum"_s, u"17"_s}, {u"ochorodnost"_s, order}};
    // Counted from the rows, so the total agrees with the list: 2 before the move and 1 after it.
    return QJsonObject{{u"rows"_s, rows}, {u"taskCount"_s, int(rows.size())}};
}

QJsonObject planListMoved(bool stored)
{
    // Turned round on purpose: once the move is stored, the task is no longer in the list.
    return planList(!stored);
}

// The table: every action the program sends whose start and look it knows.
const QList<Entry> &table()
{
    // Built once, on first use, and constant from then on, so the references and pointers that
    // settles() and entryFor() take into it stay valid to the end.
    static const QList<Entry> entries{
        {{u"dict.add"_s, u"supplier\nООО Табличное"_s},
         dictAdd,
         [] { return dictHoldsLook(u"supplier"_s, DictItem{.name = u"ООО Табличное"_s}); },
         u"/dict/supplier/add"_s,
         u"/dict/supplier"_s,
         [](bool stored) {
             // Another supplier is listed from the start, so the look has to find the new name and
             // not merely an entry.
             QJsonArray items{QJsonObject{{u"id"_s, 1}, {u"name"_s, u"АО Сталь"_s}}};
             if (stored)
                 items << QJsonObject{{u"id"_s, 9}, {u"name"_s, u"ООО Табличное"_s}};
             return okWith(u"items"_s, items);
         }},
        {{u"dict.edit"_s, u"supplier\n9"_s},
         dictEdit,
         [] { return dictHoldsLook(u"supplier"_s, DictItem{.id = 9, .name = u"ООО Новое имя"_s}); },
         u"/dict/supplier/edit"_s,
         u"/dict/supplier"_s,
         [](bool stored) {
             // The entry keeps number 9 in both states; only the name tells whether the edit was
             // stored.
             const QString name = stored ? u"ООО Новое имя"_s : u"ООО Старое имя"_s;
             return okWith(u"items"_s, {QJsonObject{{u"id"_s, 9}, {u"name"_s, name}}});
         }},
        {{u"hr.hire.create"_s, u"Иванов Иван\n2026-12-21"_s},
         hireCreate,
         [] {
             // The look gets the field name "hireDate" together with the day, because the list
             // keeps hirings and dismissals side by side.
             return HireApi::listedLook(kActor, u"hire"_s, u"Иванов Иван"_s, u"hireDate"_s, u"2026-12-21"_s);
         },
         u"/hr/hire/create"_s,
         u"/hr/hire/list"_s,
         [](bool stored) {
             // Empty before the action is stored: an empty list is a valid answer that says "not
             // there" and must lead to another read.
             QJsonArray items;
             if (stored)
                 items << hireItem(4, u"hire"_s, u"Иванов Иван"_s, u"hireDate"_s, u"2026-12-21"_s);
             return okWith(u"items"_s, items);
         }},
        {{u"hr.hire.update"_s, u"4"_s},
         hireUpdate,
         [] {
             return HireApi::listedLook(kActor, u"hire"_s, u"Иванов Иван"_s, u"hireDate"_s, u"2026-12-28"_s);
         },
         u"/hr/hire/update"_s,
         u"/hr/hire/list"_s,
         [](bool stored) {
             // The request is listed in both states. With 21 December it is the old version, so
             // name and kind alone must not satisfy the look.
             const QString day = stored ? u"2026-12-28"_s : u"2026-12-21"_s;
             return okWith(u"items"_s, {hireItem(4, u"hire"_s, u"Иванов Иван"_s, u"hireDate"_s, day)});
         }},
        {{u"hr.hire.fire-create"_s, u"12"_s},
         fireCreate,
         [] {
             return HireApi::listedLook(kActor, u"fire"_s, u"Петров Пётр"_s, u"fireDate"_s, u"2026-12-25"_s);
         },
         u"/hr/hire/fire-create"_s,
         u"/hr/hire/list"_s,
         [](bool stored) {
             // The entry has kind "fire" and its day under "fireDate", matching the field the look
             // is told to read.
             QJsonArray items;
             if (stored)
                 items << hireItem(5, u"fire"_s, u"Петров Пётр"_s, u"fireDate"_s, u"2026-12-25"_s);
             return okWith(u"items"_s, items);
         }},
        {{u"supply.writeoff.add"_s, u"12"_s},
         writeoffAdd,
         [] { return ApiClient::writeoffAddedLook(12, {3}, 400050); },
         u"/supply/task/12/writeoff"_s,
         u"/supply/task/12/writeoffs"_s,
         [](bool stored) {
             // Record 3 is known to the look beforehand, and record 4 with "4000,5" is the new
             // one. The sum given to the look, 400050, is the same amount in hundredths.
             QJsonArray records{QJsonObject{{u"id"_s, 3}, {u"summa"_s, u"100"_s}}};
             if (stored)
                 records << QJsonObject{{u"id"_s, 4}, {u"summa"_s, u"4000,5"_s}, {u"opisanie"_s, u"Лист"_s}};
             return okWith(u"writeoffs"_s, records);
         }},
        {{u"supply.writeoff.delete"_s, u"4"_s},
         writeoffDelete,
         [] { return ApiClient::writeoffRemovedLook(12, 4); },
         u"/supply/writeoff/4/delete"_s,
         u"/supply/task/12/writeoffs"_s,
         [](bool stored) {
             // Record 3 remains in both answers, so the look has to miss record 4 in particular
             // and not wait for an empty list.
             QJsonArray records{QJsonObject{{u"id"_s, 3}, {u"summa"_s, u"100"_s}}};
             if (!stored)
                 records << QJsonObject{{u"id"_s, 4}, {u"summa"_s, u"4000,5"_s}};
             return okWith(u"writeoffs"_s, records);
         }},
        {{u"pot.zero-all"_s, u"pots"_s},
         potsZero,
         [] { return ApiClient::potsZeroedLook(); },
         u"/supply/pot/zero-all"_s,
         u"/supply/pots"_s,
         [](bool stored) {
             // The balance itself stays listed; its value falls from 1500 to 0.
             const QJsonObject pot{
                 {u"key"_s, u"p1"_s}, {u"supplier"_s, u"АО Сталь"_s}, {u"balance"_s, stored ? 0 : 1500}};
             return okWith(u"pots"_s, {pot});
         }},
        {{u"admin.password"_s, u"worker@quilmo.local"_s},
         passwordSet,
         {},
         u"/account/set-password"_s,
         {},
         {}},
        // A new task: the author's list, where one of its title shows up beside those he had.
        {{u"task.create"_s, u"Табличная задача|"_s + kActor},
         taskCreate,
         [] {
             // Task 3 is passed as known because it already bears the same title. The shared
             // pointer gives the look a place for the task it finds.
             return ApiClient::createdTaskLook(kActor, u"Табличная задача"_s, {3},
                                               std::make_shared<std::optional<CreatedTask>>());
         },
         u"/supply/create-task"_s,
         u"/supply-dept/tasks"_s,
         [](bool stored) {
             // Three tasks once stored: 3 with the same title, 9 with another, and 14, the new
             // one. Only 14 has the title without being known.
             QJsonArray tasks{deskTaskItem(3, u"Табличная задача"_s), deskTaskItem(9, u"Другая задача"_s)};
             if (stored)
                 tasks << deskTaskItem(14, u"Табличная задача"_s);
             return okWith(u"tasks"_s, tasks);
         }},
        {{u"task.attach"_s, u"7|a.txt"_s}, taskAttach, {}, u"/supply/attach-file"_s, {}, {}},
        // Where no read can tell: one receipt, and the person told it may have been stored.
        {{u"hr.hire.oform-create"_s, u"12"_s}, hireOform, {}, u"/hr/hire/oform-create"_s, {}, {}},
        {{u"hr.tab.plan-fill"_s, u"Цех|2026-12"_s}, tabPlanFill, {}, u"/hr/tab/plan/fill"_s, {}, {}},
        {{u"hr.card-pay.load"_s, u"2026-12"_s}, cardPayLoad, {}, u"/hr/card-pay/load"_s, {}, {}},
        {{u"cash.salary.reject"_s, u"2026-12"_s}, salaryReject, {}, u"/cash/salary/reject"_s, {}, {}},
        {{u"cost.prices.sync"_s, u"prices"_s}, pricesSync, {}, u"/cost/prices/sync"_s, {}, {}},
        {{u"account.password"_s, kActor}, ownPassword, {}, u"/account/change-password"_s, {}, {}},
        {{u"prod.attach-dxf"_s, u"3|a.dxf"_s}, attachDxf, {}, u"/prod/attach-dxf"_s, {}, {}},
        {{u"prod.finish"_s, u"3"_s}, launchFinish, {}, u"/prod/finish"_s, {}, {}},
        // The staff: a person's card, or the staff list.
        {{u"hr.employee.add"_s, u"сидоров сидор|1990-05-01"_s},
         staffAdd,
         [] { return HrApi::namesakeAddedLook(kActor, u"Сидоров Сидор"_s, {3}); },
         u"/hr/employee/add"_s,
         u"/hr/employees"_s,
         [](bool stored) {
             // A namesake with number 3 is there from the start and is named to the look, so only
             // number 13 shows that the person was added.
             QJsonArray items{staffItem(3, u"Сидоров Сидор"_s)};
             if (stored)
                 items << staffItem(13, u"Сидоров Сидор"_s);
             return okWith(u"items"_s, items);
         }},
        {{u"hr.employee.update"_s, u"12"_s},
         staffUpdate,
         [] { return HrApi::carriesLook(kActor, 12, staffEdit()); },
         u"/hr/employee/update"_s,
         u"/hr/employee/12"_s,
         [](bool stored) {
             // The card exists in both states with a different phone number, so the look has to
             // compare the field it sent.
             return staffCard({{u"phone"_s, stored ? u"+7 900 000-00-00"_s : u"+7 900 111-11-11"_s}});
         }},
        {{u"hr.employee.delete"_s, u"12"_s},
         staffDelete,
         [] { return HrApi::staffLacksLook(kActor, 12); },
         u"/hr/employee/delete"_s,
         u"/hr/employees"_s,
         [](bool stored) {
             // Person 3 stays on the list, so the absence of 12 is seen in a list that still has
             // content.
             QJsonArray items{staffItem(3, u"Сидоров Сидор"_s)};
             if (!stored)
                 items << staffItem(12, u"Петров Пётр"_s);
             return okWith(u"items"_s, items);
         }},
        {{u"hr.employee.fire"_s, u"12"_s},
         staffFire,
         [] { return HrApi::firedLook(kActor, 12, true); },
         u"/hr/employee/fire"_s,
         u"/hr/employee/12"_s,
         [](bool stored) {
             // Dismissal changes the status and leaves the card in place; the row for restoring
             // runs the same two values the other way round.
             return staffCard({{u"status"_s, stored ? u"fired"_s : u"active"_s}});
         }},
        {{u"hr.employee.restore"_s, u"12"_s},
         staffRestore,
         [] { return HrApi::firedLook(kActor, 12, false); },
         u"/hr/employee/restore"_s,
         u"/hr/employee/12"_s,
         [](bool stored) {
             return staffCard({{u"status"_s, stored ? u"active"_s : u"fired"_s}});
         }},
        // Vacations: the plan of the year.
        {{u"hr.vac.add"_s, u"12|2026-07-01|2026-07-14"_s},
         vacAdd,
         [] { return VacApi::holdsLook(kActor, 2026, 12, u"2026-07-01"_s, u"2026-07-14"_s); },
         u"/hr/vac-plan/add"_s,
         u"/hr/vac-plan"_s,
         [](bool stored) {
             // The segment in March belongs to the same person, so the look must compare the days
             // and not only the person.
             QJsonArray segments{vacSegment(69, u"2026-03-01"_s, u"2026-03-07"_s)};
             if (stored)
                 segments << vacSegment(70, u"2026-07-01"_s, u"2026-07-14"_s);
             return vacPlan(segments);
         }},
        {{u"hr.vac.del"_s, u"70"_s},
         vacDel,
         [] { return VacApi::goneLook(kActor, 2026, 70); },
         u"/hr/vac-plan/del"_s,
         u"/hr/vac-plan"_s,
         [](bool stored) {
             // Segment 69 stays, and the look has to notice that number 70 in particular has gone.
             QJsonArray segments{vacSegment(69, u"2026-03-01"_s, u"2026-03-07"_s)};
             if (!stored)
                 segments << vacSegment(70, u"2026-07-01"_s, u"2026-07-14"_s);
             return vacPlan(segments);
         }},
        // Time sheets: the month's sheet, or the sheets waiting for the signer.
        {{u"hr.tab.ready"_s, u"31"_s},
         tabReady,
         [] { return TabApi::statusMovedLook(kActor, u"Цех"_s, 2026, 12, u"draft"_s); },
         u"/hr/tab/ready"_s,
         u"/hr/tab/month"_s,
         [](bool stored) { return tabMonth(stored ? u"check"_s : u"draft"_s); }},
        {{u"hr.tab.sign"_s, u"31"_s},
         tabSign,
         [] { return TabApi::statusMovedLook(kActor, u"Цех"_s, 2026, 12, u"check"_s); },
         u"/hr/tab/sign"_s,
         u"/hr/tab/month"_s,
         [](bool stored) { return tabMonth(stored ? u"sign"_s : u"check"_s); }},
        {{u"hr.tab.reject"_s, u"31"_s},
         tabReject,
         [] { return TabApi::statusMovedLook(kActor, u"Цех"_s, 2026, 12, u"check"_s); },
         u"/hr/tab/reject"_s,
         u"/hr/tab/month"_s,
         [](bool stored) { return tabMonth(stored ? u"draft"_s : u"check"_s); }},
        {{u"hr.tab.reopen"_s, u"31"_s},
         tabReopen,
         [] { return TabApi::statusMovedLook(kActor, u"Цех"_s, 2026, 12, u"closed"_s); },
         u"/hr/tab/reopen"_s,
         u"/hr/tab/month"_s,
         [](bool stored) { return tabMonth(stored ? u"draft"_s : u"closed"_s); }},
        {{u"hr.tab.day"_s, u"Цех|12|2026-12-01"_s},
         tabDay,
         [] { return TabApi::dayWrittenLook(kActor, u"Цех"_s, dayEdit()); },
         u"/hr/tab/day"_s,
         u"/hr/tab/month"_s,
         [](bool stored) {
             // The day has an entry either way, with 4 hours before and 8 after, so its mere
             // presence proves nothing.
             const QJsonObject day{
                 {u"empId"_s, 12}, {u"ymd"_s, u"2026-12-01"_s}, {u"hours"_s, stored ? 8 : 4}};
             return tabMonth(u"draft"_s, {day});
         }},
        {{u"hr.tab.plan-set"_s, u"Цех|12|2026-12-02"_s},
         planSet,
         [] {
             // The last argument is a callback for the plan that was read. The test has no screen
             // to refresh, so it does nothing.
             return TabApi::planDayLook(kActor, u"Цех"_s, 2026, 12, {12, u"2026-12-02"_s, 11, false},
                                        [](const HrTabPlan &) {});
         },
         u"/hr/tab/plan/set"_s,
         u"/hr/tab/month"_s,
         [](bool stored) {
             // The plan is added to an ordinary month, because the same read answers worked and
             // planned days. The planned hours go from 8 to 11.
             QJsonObject read = tabMonth(u"draft"_s);
             const QJsonObject day{
                 {u"empId"_s, 12}, {u"ymd"_s, u"2026-12-02"_s}, {u"hours"_s, stored ? 11 : 8}};
             read.insert(u"plan"_s, QJsonArray{day});
             return read;
         }},
        {{u"hr.tab.sign-all"_s, u"2026-12|check"_s},
         tabSignAll,
         [] { return TabApi::signedAllLook(kActor, 2026, 12, u"check"_s); },
         u"/hr/tab/sign-all"_s,
         u"/hr/tab/pending"_s,
         [](bool stored) {
             // The sheet stays in the pending list and may still be signed after the action, but
             // at the next step. The look therefore has to heed the step "check" and not the flag
             // alone.
             const QJsonObject sheet{{u"id"_s, 31},
                                     {u"year"_s, 2026},
                                     {u"month"_s, 12},
                                     {u"status"_s, stored ? u"sign"_s : u"check"_s},
                                     {u"canSign"_s, true}};
             return okWith(u"sheets"_s, {sheet});
         }},
        {{u"hr.calendar.set"_s, u"2026-12"_s},
         calendarSet,
         [] { return HrApi::calendarHoldsLook(kActor, 2026, 12, 22, 176); },
         u"/hr/calendar/set"_s,
         u"/hr/calendar"_s,
         [](bool stored) {
             // The hours are 176 in both answers and only the days change from 21 to 22, so the
             // look has to compare both values.
             const QJsonObject month{
                 {u"month"_s, 12}, {u"workDays"_s, stored ? 22 : 21}, {u"normHours"_s, 176}};
             return okWith(u"months"_s, {month});
         }},
        // Cash desk: its sheets, or the salary sheet.
        {{u"cash.sheet.open"_s, u"2026-12"_s},
         cashSheetOpen,
         [] { return CashApi::sheetOpenedLook(kActor, 2026, 12, std::make_shared<qint64>(0)); },
         u"/cash/sheet/open"_s,
         u"/cash/state"_s,
         [](bool stored) {
             // The sheet of November is there from the start, so year and month must match before
             // number 80 counts as the opened one.
             QJsonArray sheets{QJsonObject{{u"id"_s, 79}, {u"year"_s, 2026}, {u"month"_s, 11}}};
             if (stored)
                 sheets << QJsonObject{{u"id"_s, 80}, {u"year"_s, 2026}, {u"month"_s, 12}};
             return QJsonObject{{u"ok"_s, true}, {u"ops"_s, QJsonArray{}}, {u"sheets"_s, sheets}};
         }},
        {{u"cash.salary.close"_s, u"81|12"_s},
         salaryClose,
         [] { return CashApi::salaryClosedLook(kActor, 81, 12, true); },
         u"/cash/salary/close"_s,
         u"/cash/salary/81"_s,
         [](bool stored) {
             // Here the stored state goes straight into the row's "closed" flag.
             const QJsonObject row{{u"empId"_s, 12}, {u"closed"_s, stored}};
             return QJsonObject{
                 {u"ok"_s, true}, {u"sheet"_s, QJsonObject{{u"id"_s, 81}}}, {u"rows"_s, QJsonArray{row}}};
         }},
        // Purchase prices: the section's list.
        {{u"cost.price.save"_s, u"sheet|Ст3|4"_s},
         priceSave,
         [] { return ApiClient::priceHeldLook(u"sheet"_s, u"Ст3"_s, u"4"_s, 95.5); },
         u"/cost/price"_s,
         u"/cost/prices"_s,
         [](bool stored) { return okWith(u"prices"_s, {priceRow(90, u"4"_s, stored ? 95.5 : 90)}); }},
        {{u"cost.price.delete"_s, u"90"_s},
         priceDelete,
         [] { return ApiClient::priceGoneLook(u"sheet"_s, 90); },
         u"/cost/price/delete"_s,
         u"/cost/prices"_s,
         [](bool stored) {
             // The price of the other thickness remains, so the list is not empty after the
             // deletion.
             QJsonArray prices{priceRow(91, u"6"_s, 97)};
             if (!stored)
                 prices << priceRow(90, u"4"_s, 90);
             return okWith(u"prices"_s, prices);
         }},
        {{u"cost.prices.import"_s, u"sheet|prices.xlsx"_s},
         pricesImport,
         [] { return ApiClient::pricesImportedLook(u"sheet"_s, importedPrices()); },
         u"/cost/prices/import"_s,
         u"/cost/prices"_s,
         [](bool stored) {
             // Half loaded is not loaded: the first price stands before, the second only once stored.
             QJsonArray prices{priceRow(90, u"4"_s, 95.5)};
             // Thickness 6 arrives only with the stored import. A look that was content with the
             // first item would end after one read and miss the count in settles().
             if (stored)
                 prices << priceRow(91, u"6"_s, 97);
             return okWith(u"prices"_s, prices);
         }},
        // Service clients: their register.
        {{u"service.client.save"_s, u"new|ООО Клиент"_s},
         clientSave,
         [] { return ServiceApi::savedLook(kActor, newClient()); },
         u"/service/client/save"_s,
         u"/service/clients"_s,
         [](bool stored) {
             // Another client of the same city is listed from the start, so the city alone must
             // not decide.
             QJsonArray items{clientItem(43, u"АО Завод"_s, u"Тула"_s)};
             if (stored)
                 items << clientItem(44, u"ООО Клиент"_s, u"Тула"_s);
             return okWith(u"items"_s, items);
         }},
        {{u"service.client.delete"_s, u"44"_s},
         clientDelete,
         [] { return ServiceApi::goneLook(kActor, 44); },
         u"/service/client/delete"_s,
         u"/service/clients"_s,
         [](bool stored) {
             // The first client stays, and the look has to miss number 44.
             QJsonArray items{clientItem(43, u"АО Завод"_s, u"Тула"_s)};
             if (!stored)
                 items << clientItem(44, u"ООО Клиент"_s, u"Тула"_s);
             return okWith(u"items"_s, items);
         }},
        {{u"storage.cleanup"_s, kActor},
         storageCleanup,
         [] { return ApiClient::storageCleanedLook(kActor); },
         u"/storage/cleanup"_s,
         u"/storage/summary"_s,
         [](bool stored) {
             // Three orphaned files before, none after: the cleanup is recognised by the count
             // reaching zero.
             return QJsonObject{{u"ok"_s, true}, {u"orphans"_s, QJsonObject{{u"count"_s, stored ? 0 : 3}}}};
         }},
        {{u"hr.tab.rights"_s, u"worker@quilmo.local"_s},
         tabRights,
         [] {
             // Given in the reverse of the order that was sent and that the read answers.
             return HrApi::tabRightsLook(kActor, u"worker@quilmo.local"_s, {u"Склад"_s, u"Цех"_s});
         },
         u"/hr/tab/rights/set"_s,
         u"/hr/tab/rights"_s,
         [](bool stored) {
             // One of the two departments is there before the action, so a partial match must not
             // count as done.
             QJsonArray depts{u"Цех"_s};
             if (stored)
                 depts << u"Склад"_s;
             return okWith(u"depts"_s, depts);
         }},
        {{u"hr.tab.plan-dept"_s, u"Цех"_s},
         planDept,
         [] { return TabApi::planDeptLook(kActor, u"Цех"_s, true, [](const HrTabPlanDepts &) {}); },
         u"/hr/tab/plan-depts/set"_s,
         u"/hr/tab/plan-depts"_s,
         [](bool stored) {
             // "all" lists the departments that exist and "on" those with planning switched on.
             // The department is in "all" in both states, so the look has to read "on".
             QJsonObject read = okWith(u"all"_s, {u"Цех"_s, u"Склад"_s});
             read.insert(u"on"_s, stored ? QJsonArray{u"Цех"_s} : QJsonArray{});
             return read;
         }},
        {{u"hr.position.level"_s, u"Мастер"_s},
         positionLevel,
         [] { return HrApi::positionLevelLook(kActor, u"Мастер"_s, 2, [](const QList<PositionLevel> &) {}); },
         u"/hr/positions/levels/set"_s,
         u"/hr/positions/levels"_s,
         [](bool stored) {
             // The position is listed without a level, as 0, until the level 2 is stored.
             const QJsonObject row{{u"position"_s, u"Мастер"_s}, {u"level"_s, stored ? 2 : 0}};
             return okWith(u"positions"_s, {row});
         }},
        // Releases: the versions the server holds.
        {{u"release.upload"_s, u"1.2.3"_s},
         releaseUpload,
         [] { return ApiClient::releaseHeldLook(u"1.2.3"_s); },
         u"/release/upload"_s,
         u"/version"_s,
         [](bool stored) {
             // The server already holds a release, 1.2.2, so the look has to compare the version
             // and not ask whether there is one.
             return QJsonObject{{u"version"_s, stored ? u"1.2.3"_s : u"1.2.2"_s}};
         }},
        {{u"release.setup"_s, u"1.2.3"_s},
         setupUpload,
         [] { return ApiClient::setupHeldLook(u"1.2.3"_s); },
         u"/release/upload-setup"_s,
         u"/version"_s,
         [](bool stored) {
             // The program's version is 1.2.3 and a setup exists even before the upload. Only
             // "setupVersion" changes, so a look at either of the other two fields would report
             // done too early.
             return QJsonObject{{u"version"_s, u"1.2.3"_s},
                                {u"hasSetup"_s, true},
                                {u"setupVersion"_s, stored ? u"1.2.3"_s : u"1.2.2"_s}};
         }},
        {{u"release.apk"_s, u"1.2.3"_s},
         apkUpload,
         [] { return ApiClient::apkHeldLook(u"1.2.3"_s); },
         u"/release/upload-apk"_s,
         u"/version-android"_s,
         [](bool stored) {
             // The same shape as the answer for the program's release, but at the path for
             // Android, so the two versions cannot be mixed up.
             return QJsonObject{{u"version"_s, stored ? u"1.2.3"_s : u"1.2.2"_s}};
         }},
        // Memos: their list.
        {{u"hr.memo.create"_s, u"12|premium|За план"_s},
         memoCreate,
         [] { return MemoApi::createdLook(kActor, {59}, memoDraft()); },
         u"/hr/memo/create"_s,
         u"/hr/memo/list"_s,
         [](bool stored) {
             // Memo 59 has the same person, kind and reason as the new one and is named to the
             // look as known; without that it would pass for memo 60.
             QJsonArray memos{memoItem(59)};
             if (stored)
                 memos << memoItem(60);
             return okWith(u"memos"_s, memos);
         }},
        {{u"hr.memo.update"_s, u"60"_s},
         memoUpdate,
         [] { return MemoApi::updatedLook(kActor, 60, memoDraft()); },
         u"/hr/memo/update"_s,
         u"/hr/memo/list"_s,
         [](bool stored) {
             // The reason goes from "Черновик" to the draft's "За план" while number, person and
             // kind stay.
             return okWith(u"memos"_s,
                           {memoItem(60, {{u"reason"_s, stored ? u"За план"_s : u"Черновик"_s}})});
         }},
        {{u"hr.memo.sign"_s, u"60"_s},
         memoSign,
         [] { return MemoApi::signedLook(kActor, 60, memoBefore()); },
         u"/hr/memo/sign"_s,
         u"/hr/memo/list"_s,
         [](bool stored) {
             // The status moves on from "approval", the one in memoBefore(), to "exec".
             return okWith(u"memos"_s, {memoItem(60, {{u"status"_s, stored ? u"exec"_s : u"approval"_s}})});
         }},
        {{u"hr.memo.reject"_s, u"60"_s},
         memoReject,
         [] { return MemoApi::returnedLook(kActor, 60); },
         u"/hr/memo/reject"_s,
         u"/hr/memo/list"_s,
         [](bool stored) {
             // A rejected memo stays in the list as "returned", so it is the status and not its
             // absence that settles the row.
             return okWith(u"memos"_s,
                           {memoItem(60, {{u"status"_s, stored ? u"returned"_s : u"approval"_s}})});
         }},
        {{u"hr.memo.delete"_s, u"60"_s},
         memoDelete,
         [] { return MemoApi::goneLook(kActor, 60); },
         u"/hr/memo/delete"_s,
         u"/hr/memo/list"_s,
         [](bool stored) {
             // Memo 59 remains and resembles the deleted one in all but its number.
             QJsonArray memos{memoItem(59)};
             if (!stored)
                 memos << memoItem(60);
             return okWith(u"memos"_s, memos);
         }},
        // Background actions: see background().
        {{u"chat.seen"_s, u"5"_s}, chatSeen, {}, u"/chats/5/seen"_s, {}, {}},
        {ApiClient::readMarkKey(100, 0), notifRead, {}, u"/notifications/read"_s, {}, {}},
        {{u"notif.read-all"_s, kActor}, notifReadAll, {}, u"/notifications/read-all"_s, {}, {}},
        {{u"presence.ping"_s, kActor}, presencePing, {}, u"/presence/ping"_s, {}, {}},
        {{u"presence.offline"_s, kActor}, presenceOffline, {}, u"/presence/offline"_s, {}, {}},
        {{u"logi.plan"_s, u"plan"_s}, logiPlan, {}, u"/logistics/plan"_s, {}, {}},
        // Hiring steps: the request's card.
        {{u"hr.hire.approve"_s, u"4"_s},
         hireApprove,
         [] { return HireApi::movedLook(kActor, 4, u"approval"_s); },
         u"/hr/hire/approve"_s,
         u"/hr/hire/4"_s,
         [](bool stored) {
             // The look asks only whether the request has left "approval"; "exec" is the step the
             // canned server puts it at.
             return hireCard({{u"status"_s, stored ? u"exec"_s : u"approval"_s}});
         }},
        {{u"hr.hire.reject"_s, u"4"_s},
         hireReject,
         [] { return HireApi::rejectedLook(kActor, 4, u"Нет места"_s); },
         u"/hr/hire/reject"_s,
         u"/hr/hire/4"_s,
         [](bool stored) {
             // The status is "approval" before and after. A rejection shows only in the reason and
             // its author, so a look at the status would never see it.
             if (!stored)
                 return hireCard({{u"status"_s, u"approval"_s}});
             return hireCard({{u"status"_s, u"approval"_s},
                              {u"rejectReason"_s, u"Нет места"_s},
                              {u"rejectBy"_s, kActor}});
         }},
        {{u"hr.hire.cancel"_s, u"4"_s},
         hireCancel,
         [] { return HireApi::cancelledLook(kActor, 4); },
         u"/hr/hire/cancel"_s,
         u"/hr/hire/4"_s,
         [](bool stored) {
             // Cancelling keeps the card readable and changes its status, so there is no missing
             // record to wait for.
             return hireCard({{u"status"_s, stored ? u"cancelled"_s : u"approval"_s}});
         }},
        {{u"hr.hire.official-done"_s, u"4"_s},
         hireOfficialDone,
         [] { return HireApi::movedLook(kActor, 4, u"official"_s); },
         u"/hr/hire/official-done"_s,
         u"/hr/hire/4"_s,
         [](bool stored) {
             // From "official" the request goes to "skud", the step the next row starts from.
             return hireCard({{u"status"_s, stored ? u"skud"_s : u"official"_s}});
         }},
        {{u"hr.hire.skud-done"_s, u"4"_s},
         hireSkudDone,
         [] { return HireApi::movedLook(kActor, 4, u"skud"_s); },
         u"/hr/hire/skud-done"_s,
         u"/hr/hire/4"_s,
         [](bool stored) {
             // "skud" is the step before and "done" the step after, so this row ends the chain of
             // steps.
             return hireCard({{u"status"_s, stored ? u"done"_s : u"skud"_s}});
         }},
        {{u"dict.delete"_s, u"supplier 9"_s},
         dictDelete,
         [] { return ApiClient::dictGoneLook(u"supplier"_s, 9); },
         u"/dict/supplier/delete"_s,
         u"/dict/supplier"_s,
         [](bool stored) {
             // The reverse of the row for adding: entry 9 is there until the deletion is stored,
             // and entry 1 stays.
             QJsonArray items{QJsonObject{{u"id"_s, 1}, {u"name"_s, u"АО Сталь"_s}}};
             if (!stored)
                 items << QJsonObject{{u"id"_s, 9}, {u"name"_s, u"ООО Табличное"_s}};
             return okWith(u"items"_s, items);
         }},
        // Supplier balance p1: its statement.
        {{u"pot.adjust"_s, u"pot p1|250|Сверка"_s},
         potAdjust,
         [] { return ApiClient::potAdjustedLook(u"p1"_s, {5}, u"250"_s, u"Сверка"_s); },
         u"/supply/pot/adjust"_s,
         u"/supply/pot"_s,
         [](bool stored) {
             // The old adjustment 5 is known to the look. The balance follows the list: 100
             // before, and 100 + 250 = 350 with adjustment 6.
             QJsonArray adjusts{potAdjustItem(5, 100, u"Старая"_s)};
             if (stored)
                 adjusts << potAdjustItem(6, 250, u"Сверка"_s);
             return potStatement(adjusts, stored ? 350 : 100);
         }},
        {{u"pot.adjust-delete"_s, u"pot adjust 6"_s},
         potAdjustDelete,
         [] { return ApiClient::potAdjustRemovedLook(u"p1"_s, 6); },
         u"/supply/pot/adjust-delete"_s,
         u"/supply/pot"_s,
         [](bool stored) {
             // Starts at 350 with both adjustments and falls back to 100 when number 6 is gone, so
             // list and balance agree in both states.
             QJsonArray adjusts{potAdjustItem(5, 100, u"Старая"_s)};
             if (!stored)
                 adjusts << potAdjustItem(6, 250, u"Сверка"_s);
             return potStatement(adjusts, stored ? 100 : 350);
         }},
        {{u"pot.zero"_s, u"pot p1"_s},
         potZero,
         [] { return ApiClient::potZeroedLook(u"p1"_s); },
         u"/supply/pot/zero"_s,
         u"/supply/pot"_s,
         [](bool stored) {
             // Zeroed means an empty list of adjustments and a balance of 0; before that, the one
             // adjustment of 100 makes up the balance.
             if (stored)
                 return potStatement({}, 0);
             return potStatement({potAdjustItem(5, 100, u"Старая"_s)}, 100);
         }},
        {{u"supply.delivery"_s, u"7"_s},
         deliveryPercent,
         [] { return ApiClient::deliveryPercentLook(7, 60); },
         u"/supply/set-delivery"_s,
         u"/supply/deliveries"_s,
         [](bool stored) {
             // Task 7 is listed in both states, with 20 percent before and the 60 sent by the
             // operation after.
             return okWith(u"tasks"_s, {QJsonObject{{u"id"_s, 7}, {u"deliveryPercent"_s, stored ? 60 : 20}}});
         }},
        // Supply task 7: its own read.
        {{u"task.take"_s, ApiClient::taskRecord(7)},
         taskTake,
         [] { return ApiClient::taskTaken(7, kActor); },
         u"/desk/task/7/take"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // A task not yet taken has no assignee at all. Once taken, both the status and the
             // assignee's address change, and the look is given the actor to compare.
             if (!stored)
                 return taskRead({{u"status"_s, u"new"_s}});
             return taskRead({{u"status"_s, u"in_work"_s}, {u"assigneeEmail"_s, kActor}});
         }},
        {{u"task.delete"_s, ApiClient::taskRecord(7)},
         taskDelete,
         [] { return ApiClient::taskGone(7); },
         u"/desk/task/7/delete"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // For a deleted task the read itself answers with an error. "bad_id" here is the
             // proof that the deletion was stored and must not be treated as a failed read.
             if (stored)
                 return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_id"_s}};
             return taskRead({{u"status"_s, u"new"_s}});
         }},
        {{u"task.cancel"_s, ApiClient::taskRecord(7)},
         taskCancel,
         [] { return ApiClient::taskCancelled(7, true); },
         u"/desk/task/7/cancel"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // The same look serves this row and the next: its flag says whether the task should
             // be cancelled or not.
             return taskRead({{u"status"_s, stored ? u"cancelled"_s : u"in_work"_s}});
         }},
        {{u"task.uncancel"_s, ApiClient::taskRecord(7)},
         taskUncancel,
         [] { return ApiClient::taskCancelled(7, false); },
         u"/desk/task/7/uncancel"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             return taskRead({{u"status"_s, stored ? u"in_work"_s : u"cancelled"_s}});
         }},
        {{u"task.to-plan"_s, ApiClient::taskRecord(7)},
         taskToPlan,
         [] { return ApiClient::taskInPlan(7); },
         u"/desk/task/7/to-plan"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // Only the status is shown as changed; the payment details sent with the action are
             // absent from the read, and the look does not ask for them.
             return taskRead({{u"status"_s, stored ? u"in_plan"_s : u"in_work"_s}});
         }},
        {{u"task.edit"_s, ApiClient::taskRecord(7)},
         taskEdit,
         [] { return ApiClient::taskEdited(7, titleEdit()); },
         u"/desk/task/7/edit"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // The old title equals taskRead()'s default, so the state before is an ordinary task.
             return taskRead({{u"title"_s, stored ? u"Новое название"_s : u"Табличная задача"_s}});
         }},
        {{u"task.chat"_s, u"7|Привет"_s},
         taskChat,
         [] { return ApiClient::taskChatHolds(7, kActor, u"Привет"_s, kSentAt); },
         u"/desk/task/7/chat"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // An older message by the same author with the same time is there from the start, so
             // the text has to match as well.
             QJsonArray chat{chatMessage(29, u"Раньше"_s)};
             if (stored)
                 chat << chatMessage(30, u"Привет"_s);
             return taskRead({}, chat);
         }},
        {{u"task.chat-file"_s, ApiClient::taskFileRecord(7, u"a.pdf"_s)},
         taskChatFile,
         [] { return ApiClient::taskChatFileHolds(7, kActor, u"a.pdf"_s, kSentAt); },
         u"/desk/task/7/chat-file"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // The new message has an empty text and a file name; the older one has text and no
             // file.
             QJsonArray chat{chatMessage(29, u"Раньше"_s)};
             if (stored)
                 chat << chatMessage(30, {}, u"a.pdf"_s);
             return taskRead({}, chat);
         }},
        {{u"task.chat-edit"_s, ApiClient::taskRecord(7)},
         taskChatEdit,
         [] { return ApiClient::taskMessageReads(7, 30, u"Исправлено"_s); },
         u"/desk/task/7/chat/30/edit"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // Message 30 exists before and after the edit, and the look compares its text.
             return taskRead({}, {chatMessage(30, stored ? u"Исправлено"_s : u"Опечатка"_s)});
         }},
        {{u"task.chat-delete"_s, ApiClient::taskRecord(7)},
         taskChatDelete,
         [] { return ApiClient::taskMessageGone(7, 30); },
         u"/desk/task/7/chat/30/delete"_s,
         u"/desk/task/7"_s,
         [](bool stored) {
             // Message 29 stays, so the discussion is not empty when 30 has gone.
             QJsonArray chat{chatMessage(29, u"Раньше"_s)};
             if (!stored)
                 chat << chatMessage(30, u"Лишнее"_s);
             return taskRead({}, chat);
         }},
        // Supply task 7's closing documents.
        {{u"task.doc-add"_s, ApiClient::taskDocsRecord(7)},
         docAdd,
         [] { return ApiClient::taskDocHeld(7, 0, u"upd"_s, u"УПД-5"_s, kSentAt); },
         u"/supply/task/7/doc"_s,
         u"/supply/task/7/docs"_s,
         [](bool stored) {
             // The look is given 0 as the document's number, since a new one is not known yet, and
             // finds it by kind, number and date. The edit row below passes 40.
             QJsonArray docs{docItem(39, u"УПД-4"_s)};
             if (stored)
                 docs << docItem(40, u"УПД-5"_s);
             return okWith(u"docs"_s, docs);
         }},
        {{u"task.doc-edit"_s, ApiClient::taskDocsRecord(7)},
         docEdit,
         [] { return ApiClient::taskDocHeld(7, 40, u"upd"_s, u"УПД-6"_s, kSentAt); },
         u"/supply/doc/40/edit"_s,
         u"/supply/task/7/docs"_s,
         [](bool stored) { return okWith(u"docs"_s, {docItem(40, stored ? u"УПД-6"_s : u"УПД-5"_s)}); }},
        {{u"task.doc-delete"_s, ApiClient::taskDocsRecord(7)},
         docDelete,
         [] { return ApiClient::taskDocGone(7, 40); },
         u"/supply/doc/40/delete"_s,
         u"/supply/task/7/docs"_s,
         [](bool stored) {
             // Document 39 stays and differs from 40 by id and number only.
             QJsonArray docs{docItem(39, u"УПД-4"_s)};
             if (!stored)
                 docs << docItem(40, u"УПД-5"_s);
             return okWith(u"docs"_s, docs);
         }},
        {{u"task.docs-full"_s, ApiClient::taskDocsRecord(7)},
         docsFull,
         [] { return ApiClient::taskDocsFull(7, true); },
         u"/supply/task/7/docs-full"_s,
         u"/supply/task/7/docs"_s,
         [](bool stored) {
             // The flag stands beside the list of documents, not in a document, so it is added to
             // the finished answer.
             QJsonObject read = okWith(u"docs"_s, {docItem(40, u"УПД-5"_s)});
             read.insert(u"docsFull"_s, stored);
             return read;
         }},
        // Logistics: the day's read (a task's request would be read by its task).
        {LogiActions::createKey(kActor, pickupFields()), logiCreate,
         [] { return LogiActions::createdLook(kActor, pickupFields()); }, u"/logistics/create"_s,
         u"/logistics/list"_s,
         [](bool stored) {
             // Request 19 has the same company but no address, so the look must compare all the
             // fields sent and not just the first that fits.
             QJsonArray pool{logiRequest(19, {{u"company"_s, u"ООО Груз"_s}})};
             if (stored)
                 pool << logiRequest(20, {{u"company"_s, u"ООО Груз"_s}, {u"address"_s, u"Ленина, 1"_s}});
             return logiDay(pool);
         }},
        {LogiActions::requestKey(u"logi.update"_s, 20), logiUpdate,
         [] { return LogiActions::updatedLook(kActor, 20, {}, commentFields()); }, u"/logistics/update"_s,
         u"/logistics/list"_s,
         [](bool stored) {
             // An empty comment stands for "none yet"; the request itself is in the pool in both
             // states.
             return logiDay({logiRequest(20, {{u"comment"_s, stored ? u"Позвонить"_s : u""_s}})});
         }},
        {LogiActions::requestKey(u"logi.cancel"_s, 20), logiCancel,
         [] { return LogiActions::cancelledLook(kActor, 20, {}); }, u"/logistics/cancel"_s,
         u"/logistics/list"_s,
         [](bool stored) {
             // A cancelled request disappears from the day, while 19 remains in the pool.
             QJsonArray pool{logiRequest(19)};
             if (!stored)
                 pool << logiRequest(20);
             return logiDay(pool);
         }},
        // Recalled from a supply task: the task's request is gone from it.
        {LogiActions::requestKey(u"logi.cancel"_s, 20), logiCancel,
         [] { return LogiActions::recalledLook(kActor, 12, 20); }, u"/logistics/cancel"_s,
         u"/logistics/by-task/12"_s,
         [](bool stored) {
             // The task's own read shows one request or none. Sending and recalling exclude each
             // other here: after the recall the request may be sent again, and "item" is missing.
             QJsonObject info{{u"ok"_s, true}, {u"canSend"_s, stored}, {u"canRecall"_s, !stored}};
             if (!stored)
                 info.insert(u"item"_s, logiRequest(20));
             return info;
         },
         u"from its task"_s},
        {LogiActions::routeKey(u"2026-12-21"_s), logiRoute,
         [] { return LogiActions::routeLook(kActor, u"2026-12-21"_s, routeIds()); }, u"/logistics/route"_s,
         u"/logistics/list"_s,
         [](bool stored) {
             // Both requests are on the route throughout and swap their places: before, 20 is
             // first and 21 second; after, 21 has 1 and 20 has 2, as routeIds() asks.
             return logiDay({}, {logiRequest(20, {{u"routeOrd"_s, stored ? 2 : 1}}),
                                 logiRequest(21, {{u"routeOrd"_s, stored ? 1 : 2}})});
         }},
        {LogiActions::requestKey(u"logi.done"_s, 20), logiDone,
         [] { return LogiActions::markedLook(kActor, 20, {}, true); }, u"/logistics/done"_s,
         u"/logistics/list"_s,
         [](bool stored) {
             // The request stays on the route and only its status changes from "route" to "done".
             return logiDay({}, {logiRequest(20, {{u"status"_s, stored ? u"done"_s : u"route"_s}})});
         }},
        {LogiActions::requestKey(u"logi.point"_s, 20), logiPoint,
         [] { return LogiActions::placedLook(kActor, 20, {}, kPlace); }, u"/logistics/point"_s,
         u"/logistics/list"_s,
         [](bool stored) {
             // Zero for both coordinates stands for a request not yet placed. The look is given
             // the exact pair that was sent.
             return logiDay({logiRequest(
                 20, {{u"lat"_s, stored ? kPlace.first : 0}, {u"lon"_s, stored ? kPlace.second : 0}})});
         }},
        {LogiActions::baseKey(), logiBase, [] { return LogiActions::baseLook(kActor, kPlace); },
         u"/logistics/base"_s, u"/logistics/list"_s,
         [](bool stored) {
             // Before the base is stored, the answer has no "base" key, so the look also has to
             // cope with a day that lacks it.
             if (!stored)
                 return logiDay({});
             return logiDay({}, {}, {{u"set"_s, true}, {u"lat"_s, kPlace.first}, {u"lon"_s, kPlace.second}});
         }},
        // Project launches: the launched projects' read.
        {LaunchActions::createKey(u"П-100"_s), launchCreate,
         [] { return LaunchActions::createdLook(u"П-100"_s); }, u"/prod/create"_s, u"/prod/projects"_s,
         [](bool stored) {
             // Project 2 bears a different number, so the look has to match "П-100".
             QJsonArray items{launched(2, u"П-99"_s, u"manual"_s)};
             if (stored)
                 items << launched(3, u"П-100"_s, u"manual"_s);
             return okWith(u"items"_s, items);
         }},
        {LaunchActions::updateKey(3), launchUpdate,
         [] { return LaunchActions::updatedLook(3, launchForm()); }, u"/prod/update"_s, u"/prod/projects"_s,
         [](bool stored) {
             // City is the one field that differs, Орёл before and Тула after, so the look has to
             // compare more than number, machine and customer.
             return okWith(u"items"_s,
                           {launched(3, u"П-100"_s, u"manual"_s, stored ? u"Тула"_s : u"Орёл"_s)});
         }},
        {LaunchActions::importKey(u"П-100"_s), launchImport,
         [] { return LaunchActions::importedLook(u"П-100"_s, std::make_shared<qint64>()); },
         u"/prod/import"_s, u"/prod/projects"_s,
         [](bool stored) {
             // A project numbered "П-100" exists already, entered by hand. Only the second one,
             // with source "folder", is the import, so the number alone must not settle the row.
             QJsonArray items{launched(2, u"П-100"_s, u"manual"_s)};
             if (stored)
                 items << launched(3, u"П-100"_s, u"folder"_s);
             return okWith(u"items"_s, items);
         }},
        // Production.
        {{u"prod.project-delete"_s, ApiClient::prodProjectRecord(3)},
         prodProjectDelete,
         [] { return ApiClient::prodProjectGone(3); },
         u"/prod/project/3/delete"_s,
         u"/prod/projects"_s,
         [](bool stored) {
             // Project 2 stays in the list and project 3 leaves it.
             QJsonArray items{launched(2, u"П-99"_s, u"folder"_s)};
             if (!stored)
                 items << launched(3, u"П-100"_s, u"folder"_s);
             return okWith(u"items"_s, items);
         }},
        {{u"prod.task-stage"_s, ApiClient::prodTaskRecord(15)},
         prodTaskStage,
         [] { return ApiClient::prodTaskAtStage(15, u"cut"_s, u"bend"_s); },
         u"/prod/task/15/stage"_s,
         u"/prod/tasks"_s,
         [](bool stored) {
             // Before the move the answer has no task at all; afterwards task 15 is there with its
             // area and its new stage.
             QJsonArray items;
             if (stored)
                 items << QJsonObject{{u"id"_s, 15}, {u"area"_s, u"cut"_s}, {u"stage"_s, u"bend"_s}};
             return okWith(u"items"_s, items);
         }},
        {{u"prod.task-kompl"_s, ApiClient::prodTaskRecord(15)},
         prodTaskKompl,
         [] { return ApiClient::prodTaskKomplState(15, u"sent"_s); },
         u"/prod/task/kompl"_s,
         u"/prod/kompl"_s,
         [](bool stored) {
             // The task appears in the kit list only after it was sent, and then with the state
             // "sent" that the look asks for.
             QJsonArray tasks;
             if (stored)
                 tasks << QJsonObject{{u"id"_s, 15}, {u"komplState"_s, u"sent"_s}};
             return okWith(u"tasks"_s, tasks);
         }},
        {{u"prod.supply-link"_s, ApiClient::taskRecord(7)},
         prodSupplyLink,
         [] { return ApiClient::prodSupplyLinked(7, linkedItems()); },
         u"/prod/supply-link"_s,
         u"/prod/supply-task/7/items"_s,
         [](bool stored) {
             // Item 50 was linked earlier, so the answer holds half of linkedItems() until the
             // action is stored.
             QJsonArray items{QJsonObject{{u"id"_s, 50}}};
             if (stored)
                 items << QJsonObject{{u"id"_s, 51}};
             return okWith(u"items"_s, items);
         }},
        // A project's items: its tree.
        {{u"prod.items-stage"_s, ApiClient::prodItemRecords({50}).first()},
         prodItemsStage,
         [] { return ApiClient::prodItemsAtStage(3, stagedItems(), u"bend"_s); },
         u"/prod/items/stage"_s,
         u"/prod/project/3"_s,
         [](bool stored) {
             // The item's stage in its area goes from "cut" to "bend"; the look reads it from the
             // project's tree because the items belong to project 3.
             return projectTree({{u"areaStage"_s, stored ? u"bend"_s : u"cut"_s}});
         }},
        {{u"prod.items-kompl"_s, ApiClient::prodItemRecords({50}).first()},
         prodItemsKompl,
         [] { return ApiClient::prodItemsKomplSent(3, stagedItems()); },
         u"/prod/items/kompl"_s,
         u"/prod/project/3"_s,
         [](bool stored) {
             // An empty delivery place means that the item was not sent on; any wording in it is
             // the server's, as the look gets no place to compare.
             return projectTree({{u"delivery"_s, stored ? u"Склад"_s : u""_s}});
         }},
        {{u"prod.item-state"_s, ApiClient::prodItemRecords({50}).first()},
         prodItemState,
         [] { return ApiClient::prodItemsInState(3, stagedItems(), u"done"_s); },
         u"/prod/item/state"_s,
         u"/prod/project/3"_s,
         [](bool stored) {
             // The overall state changes from "wait" to "done". The next row shares key and path
             // with this one but looks at another field.
             return projectTree({{u"state"_s, stored ? u"done"_s : u"wait"_s}});
         }},
        // A part marked done at its area: the project's tree lists the area among the part's done ones.
        {{u"prod.item-state"_s, ApiClient::prodItemRecords({50}).first()},
         prodItemArea,
         [] { return ApiClient::prodItemsAreaDone(3, stagedItems(), u"Сварка"_s, true); },
         u"/prod/item/state"_s,
         u"/prod/project/3"_s,
         [](bool stored) {
             // The finished areas come as one text parted by semicolons. "Резка" is there before,
             // so the look has to find "Сварка" inside the text and not just see that it is
             // filled.
             return projectTree({{u"doneAreas"_s, stored ? u"Резка;Сварка"_s : u"Резка"_s}});
         },
         u"at an area"_s},
        // Groups: their details, or the user's chat list.
        {{u"chat.create"_s, u"Бригада|"_s + kActor},
         groupCreate,
         [] { return ApiClient::groupCreated(kActor, u"Бригада"_s, {4}, std::make_shared<qint64>(0)); },
         u"/chats/create"_s,
         u"/chats"_s,
         [](bool stored) {
             // Group 4 is known to the look; the new group is found by its title and its number 5
             // is not known beforehand.
             QJsonArray groups{groupSummary(4, u"Склад"_s)};
             if (stored)
                 groups << groupSummary(5, u"Бригада"_s);
             return chatList(groups);
         }},
        {{u"chat.avatar"_s, ApiClient::groupRecord(5)},
         groupPicture,
         [] { return ApiClient::groupPictureNew(5, kActor, 2); },
         u"/chats/5/avatar"_s,
         u"/chats/5/info"_s,
         [](bool stored) {
             // The look is given version 2, the one before the upload, and has to see a different
             // one; the canned server answers 3.
             return groupInfo({{u"avatarVer"_s, stored ? 3 : 2}});
         }},
        {{u"chat.avatar-delete"_s, ApiClient::groupRecord(5)},
         groupPictureDelete,
         [] { return ApiClient::groupPictureGone(5, kActor); },
         u"/chats/5/avatar/delete"_s,
         u"/chats/5/info"_s,
         [](bool stored) {
             // Version 0 means that the group has no picture, so the deletion is seen without
             // comparing numbers that grow.
             return groupInfo({{u"avatarVer"_s, stored ? 0 : 2}});
         }},
        {{u"chat.update"_s, ApiClient::groupRecord(5)},
         groupRename,
         [] { return ApiClient::groupRenamed(5, kActor, u"Новое имя"_s, std::nullopt); },
         u"/chats/5/update"_s,
         u"/chats/5/info"_s,
         [](bool stored) {
             // The description stays "Цех" in both states, and the look is told nothing about it,
             // so only the title counts.
             return groupInfo({{u"title"_s, stored ? u"Новое имя"_s : u"Бригада"_s}, {u"descr"_s, u"Цех"_s}});
         }},
        {{u"chat.members"_s, ApiClient::groupRecord(5)},
         groupAddMember,
         [] { return ApiClient::groupHolds(5, kActor, u"worker@quilmo.local"_s, true); },
         u"/chats/5/members"_s,
         u"/chats/5/info"_s,
         [](bool stored) {
             QJsonArray members{QJsonObject{{u"email"_s, kActor}}};
             if (stored)
                 members << QJsonObject{{u"email"_s, u"Worker@quilmo.local"_s}};
             return groupInfo({{u"title"_s, u"Бригада"_s}}, members);
         }},
        {{u"chat.delete"_s, ApiClient::groupRecord(5)},
         groupDelete,
         [] { return ApiClient::groupUnlisted(kActor, 5); },
         u"/chats/5/delete"_s,
         u"/chats"_s,
         [](bool stored) {
             // A deleted group can no longer be asked for its details, so the row reads the chat
             // list, where group 4 stays and 5 is gone.
             QJsonArray groups{groupSummary(4, u"Склад"_s)};
             if (!stored)
                 groups << groupSummary(5, u"Бригада"_s);
             return chatList(groups);
         }},
        // Project numbers: their list.
        {{u"proekt.add"_s, ApiClient::proektNumRecord(u"П-200"_s)},
         proektAdd,
         [] { return ApiClient::proektAddedLook(u"П-200"_s); },
         u"/proekt/add"_s,
         u"/proekt/list"_s,
         [](bool stored) {
             // The neighbouring number П-199 is there in both states, so the look has to match the
             // whole number.
             QJsonArray items{QJsonObject{{u"id"_s, 10}, {u"num"_s, u"П-199"_s}}};
             if (stored)
                 items << QJsonObject{{u"id"_s, 11}, {u"num"_s, u"П-200"_s}};
             return okWith(u"items"_s, items);
         }},
        {{u"proekt.link"_s, ApiClient::proektRecord(11)},
         proektLink,
         [] { return ApiClient::proektLinkedLook(11); },
         u"/proekt/link"_s,
         u"/proekt/list"_s,
         [](bool stored) {
             // The number is listed either way. A missing "parentId" means not linked, and the
             // look only asks for the record 11, not for a certain parent.
             QJsonObject item{{u"id"_s, 11}, {u"num"_s, u"П-200.1"_s}};
             if (stored)
                 item.insert(u"parentId"_s, 10);
             return okWith(u"items"_s, {item});
         }},
        {{u"supply.chat-send"_s, u"ext-1|Привет"_s},
         supplyChatSend,
         [] { return ApiClient::chatHoldsLook(u"ext-1"_s, kActor, u"Привет"_s, kSentAt); },
         u"/supply/chat-send"_s,
         u"/supply/chat/ext-1"_s,
         [](bool stored) {
             // The same author has written the same text before, at time 1. Only the message at
             // kSentAt, the time given to the look, is the one just sent.
             QJsonArray messages{
                 QJsonObject{{u"authorEmail"_s, kActor}, {u"text"_s, u"Привет"_s}, {u"ts"_s, 1}}};
             if (stored)
                 messages << QJsonObject{
                     {u"authorEmail"_s, kActor}, {u"text"_s, u"Привет"_s}, {u"ts"_s, kSentAt}};
             return okWith(u"messages"_s, messages);
         }},
        // Messenger: chat 5's messages.
        {{u"msgr.send"_s, u"5|Привет"_s},
         msgrSend,
         [] { return OutgoingTexts::look(5, kActor, sentText(u"Привет"_s), 29); },
         u"/chats/5/send"_s,
         u"/chats/5/messages"_s,
         [](bool stored) {
             // Message 29 has the same text and author as the new one. The look is given 29 as the
             // last message known, so only a later one counts.
             QJsonArray messages{chatMessage(29, u"Привет"_s)};
             if (stored)
                 messages << chatMessage(30, u"Привет"_s);
             return chatRead(messages);
         }},
        {{u"msgr.send-file"_s, u"5|a.pdf|3"_s},
         msgrSendFile,
         [] { return OutgoingTexts::look(5, kActor, sentText({}, u"a.pdf"_s), 29); },
         u"/chats/5/send-file"_s,
         u"/chats/5/messages"_s,
         [](bool stored) {
             // A text message precedes the file, and the file message has no text, so the look has
             // to search by file name.
             QJsonArray messages{chatMessage(29, u"Раньше"_s)};
             if (stored)
                 messages << chatMessage(30, {}, u"a.pdf"_s);
             return chatRead(messages);
         }},
        {{u"msgr.delete"_s, u"30"_s},
         msgrDelete,
         [] { return ApiClient::msgrMessageGone(5, kActor, 30); },
         u"/chats/message/30/delete"_s,
         u"/chats/5/messages"_s,
         [](bool stored) {
             // Message 29 stays in the chat, so the loss of 30 is seen in a chat that is not
             // empty.
             QJsonArray messages{chatMessage(29, u"Раньше"_s)};
             if (!stored)
                 messages << chatMessage(30, u"Лишнее"_s);
             return chatRead(messages);
         }},
        {{u"chat.edit"_s, u"30"_s},
         msgrEdit,
         [] { return ApiClient::messengerMessageReads(5, kActor, 30, u"Исправлено"_s); },
         u"/chats/message/30/edit"_s,
         u"/chats/5/messages"_s,
         [](bool stored) { return chatRead({chatMessage(30, stored ? u"Исправлено"_s : u"Опечатка"_s)}); }},
        // The production task's discussion.
        {{u"prod.chat"_s, ApiClient::prodChatRecord(15) + u"|Привет"_s},
         prodChat,
         [] { return ApiClient::prodChatHolds(15, kActor, u"Привет"_s, {}, kSentAt); },
         u"/prod/task/15/chat"_s,
         u"/prod/task/15/chat"_s,
         [](bool stored) {
             // Sending and reading use the same path here, by POST and by GET, which is why
             // receipts() counts by method.
             QJsonArray messages{chatMessage(29, u"Раньше"_s)};
             if (stored)
                 messages << chatMessage(30, u"Привет"_s);
             return okWith(u"messages"_s, messages);
         }},
        {{u"prod.chat-file"_s, ApiClient::prodChatRecord(15) + u"|a.pdf"_s},
         prodChatFile,
         [] { return ApiClient::prodChatHolds(15, kActor, {}, u"a.pdf"_s, kSentAt); },
         u"/prod/task/15/chat-file"_s,
         u"/prod/task/15/chat"_s,
         [](bool stored) {
             // The look is given an empty text and the file name, the reverse of the row above.
             QJsonArray messages{chatMessage(29, u"Раньше"_s)};
             if (stored)
                 messages << chatMessage(30, {}, u"a.pdf"_s);
             return okWith(u"messages"_s, messages);
         }},
        {{u"prod.chat-delete"_s, ApiClient::prodChatRecord(15)},
         prodChatDelete,
         [] { return ApiClient::prodChatMessageGone(15, 30); },
         u"/prod/task/15/chat/30/delete"_s,
         u"/prod/task/15/chat"_s,
         [](bool stored) {
             // The older message remains, and the look asks for number 30 alone.
             QJsonArray messages{chatMessage(29, u"Раньше"_s)};
             if (!stored)
                 messages << chatMessage(30, u"Лишнее"_s);
             return okWith(u"messages"_s, messages);
         }},
        // The own account.
        {{u"account.name"_s, kActor},
         ownName,
         [] { return NameApi::mineShows(kActor, u"Иван"_s, u"Петров"_s, std::make_shared<MyName>()); },
         u"/me/name"_s,
         u"/me/name"_s,
         [](bool stored) {
             // The first name is right from the start and the last name changes, so both have to
             // be compared.
             return QJsonObject{
                 {u"ok"_s, true}, {u"first"_s, u"Иван"_s}, {u"last"_s, stored ? u"Петров"_s : u"Иванов"_s}};
         }},
        {{u"account.avatar"_s, kActor},
         ownAvatar,
         [] { return ApiClient::avatarShows(kActor, true, 2); },
         u"/user/avatar"_s,
         u"/user/avatars"_s,
         [](bool stored) {
             // Versions are listed by the user's address. The look is given 2 as the version
             // before, and 3 shows that a new picture was stored.
             return QJsonObject{{u"ok"_s, true}, {u"versions"_s, QJsonObject{{kActor, stored ? 3 : 2}}}};
         }},
        {{u"account.avatar-delete"_s, kActor},
         ownAvatarDelete,
         [] { return ApiClient::avatarShows(kActor, false, 0); },
         u"/user/avatar/delete"_s,
         u"/user/avatars"_s,
         [](bool stored) {
             // A user without a picture has no entry in the map, which is how the deletion is
             // seen.
             QJsonObject versions;
             if (!stored)
                 versions.insert(kActor, 2);
             return QJsonObject{{u"ok"_s, true}, {u"versions"_s, versions}};
         }},
        // Users: the users' list.
        {{u"admin.user.register"_s, u"new@quilmo.local"_s},
         userRegister,
         [] { return ApiClient::userListed(kActor, u"new@quilmo.local"_s); },
         u"/admin/user/register"_s,
         u"/access/users"_s,
         [](bool stored) {
             // The new user gets number 9, unknown to the client until then, so the look goes by
             // the address.
             QJsonArray more;
             if (stored)
                 more << QJsonObject{{u"id"_s, u"9"_s}, {u"email"_s, u"new@quilmo.local"_s}};
             return usersRead(more);
         }},
        {{u"admin.user.name"_s, u"worker@quilmo.local"_s},
         userName,
         [] { return ApiClient::userNamedLook(kActor, u"worker@quilmo.local"_s, u"Пётр"_s, u"Рабочий"_s); },
         u"/admin/user/name"_s,
         u"/access/users"_s,
         [](bool stored) {
             // Only the last name differs before the change, so a match on the first name is not
             // enough.
             return usersRead({worker(
                 {{u"first_name"_s, u"Пётр"_s}, {u"last_name"_s, stored ? u"Рабочий"_s : u"Слесарь"_s}})});
         }},
        {{u"admin.user.delete"_s, u"worker@quilmo.local"_s},
         userDelete,
         [] { return ApiClient::userGoneLook(kActor, u"worker@quilmo.local"_s); },
         u"/admin/user/delete"_s,
         u"/access/users"_s,
         [](bool stored) { return usersRead(stored ? QJsonArray{} : QJsonArray{worker()}); }},
        {{u"access.set"_s, u"8 allowed"_s},
         accessSet,
         [] { return ApiClient::rightHoldsLook(kActor, u"8"_s, u"allowed"_s, true); },
         u"/access/set"_s,
         u"/access/users"_s,
         [](bool stored) {
             // The right is a plain flag on the worker, and it carries the stored state directly.
             return usersRead({worker({{u"allowed"_s, stored}})});
         }},
        {{u"proekt.delete"_s, ApiClient::proektRecord(11)},
         proektDelete,
         [] { return ApiClient::proektGoneLook(11); },
         u"/proekt/delete"_s,
         u"/proekt/list"_s,
         [](bool stored) {
             // The mirror image of proekt.add: number 11 leaves the list and 10 stays.
             QJsonArray items{QJsonObject{{u"id"_s, 10}, {u"num"_s, u"П-199"_s}}};
             if (!stored)
                 items << QJsonObject{{u"id"_s, 11}, {u"num"_s, u"П-200"_s}};
             return okWith(u"items"_s, items);
         }},
        {{u"cash.add"_s, u"in|12|150000|Сдача выручки"_s},
         cashAdd,
         [] { return CashApi::postedLook(cashPosting()); },
         u"/cash/add"_s,
         u"/cash/state"_s,
         [](bool stored) {
             // Operation 40 has the same person and amount but another reason, and it is the
             // number given in cashPosting(); 41 comes after it and has the right reason.
             QJsonArray ops{cashOp(40, u"Размен"_s)};
             if (stored)
                 ops << cashOp(41, u"Сдача выручки"_s);
             return QJsonObject{{u"ok"_s, true}, {u"ops"_s, ops}, {u"sheets"_s, QJsonArray{}}};
         }},
        {{u"cash.add"_s, u"sheet 80|12|Аванс за декабрь 2026"_s},
         advancePay,
         [] { return CashApi::advancePaidLook(kActor, 80, u"Аванс за декабрь 2026"_s, knownPayouts()); },
         u"/cash/add"_s,
         u"/cash/sheet/80"_s,
         [](bool stored) {
             // The payout of November is number 50, which knownPayouts() names. The one for
             // December has a new number and the wanted reason.
             QJsonArray payouts{cashOp(50, u"Аванс за ноябрь 2026"_s)};
             if (stored)
                 payouts << cashOp(51, u"Аванс за декабрь 2026"_s);
             return QJsonObject{{u"ok"_s, true}, {u"rows"_s, payouts}};
         },
         u"advance sheet"_s},
        {{u"cash.add"_s, u"salary 81|12"_s},
         salaryPay,
         [] { return CashApi::salaryPaidLook(kActor, 81, 12, 1'000'000, 2'000'000); },
         u"/cash/add"_s,
         u"/cash/salary/81"_s,
         [](bool stored) {
             // The sheet shows a running total and no single payouts: 10000 before and 30000
             // after, a difference of exactly the 20 000 that was paid.
             const QJsonObject line{{u"empId"_s, 12}, {u"paid"_s, stored ? 30000 : 10000}};
             return QJsonObject{{u"ok"_s, true}, {u"rows"_s, QJsonArray{line}}};
         },
         u"salary sheet"_s},
        {{u"cost.item.mass"_s, u"55"_s},
         costMass,
         [] { return ApiClient::massHeldLook(3, 55, 2.5); },
         u"/cost/item/55/mass"_s,
         u"/cost/project/3"_s,
         [](bool stored) { return costDetails(stored ? 2.5 : 1.5); }},
        // Opened again, the server answers the chat the two already have: the contacts show it once opened.
        {{u"chat.open-direct"_s, kPeer},
         openDirect,
         [] { return ApiClient::directChatOpened(kActor, kPeer, std::make_shared<qint64>(0)); },
         u"/chats/open-direct"_s,
         u"/chats"_s,
         [](bool stored) {
             // The contact is listed in both states. A chat number of 0 means that no direct chat
             // exists yet, and 44 is the opened one.
             const QJsonObject peer{
                 {u"email"_s, kPeer}, {u"name"_s, u"Пётр"_s}, {u"chatId"_s, stored ? 44 : 0}};
             return QJsonObject{{u"chats"_s, QJsonArray{}}, {u"contacts"_s, QJsonArray{peer}}};
         }},
        // The payments grid's moves: the list the screen shows.
        {moveKey(u"supply.order"_s), supplyOrder,
         [] { return ApiClient::orderShownLook(ApiClient::fetchPlanOplat, orderedNums(), 3); },
         u"/supply/set-ochorodnost"_s, u"/supply/plan-oplat"_s,
         [](bool stored) { return planList(true, stored ? u"3"_s : u"1"_s); }},
        {moveKey(u"supply.to-approval"_s), supplyToApproval, movedLook, u"/supply/quilmo-to-approval"_s,
         u"/supply/plan-oplat"_s, planListMoved},
        {moveKey(u"supply.rework"_s), supplyRework, movedLook, u"/supply/quilmo-rework"_s,
         u"/supply/plan-oplat"_s, planListMoved},
        {moveKey(u"supply.finance-approve"_s), supplyFinanceApprove, movedLook, u"/supply/finance-approve"_s,
         u"/supply/plan-oplat"_s, planListMoved},
        {moveKey(u"supply.approval-return"_s), supplyApprovalReturn, movedLook,
         u"/supply/quilmo-approval-return"_s, u"/supply/plan-oplat"_s, planListMoved},
        {moveKey(u"supply.mark-paid"_s), supplyMarkPaid, movedLook, u"/supply/quilmo-mark-paid"_s,
         u"/supply/plan-oplat"_s, planListMoved},
        {moveKey(u"supply.payment-return"_s), supplyPaymentReturn, movedLook,
         u"/supply/quilmo-payment-return"_s, u"/supply/plan-oplat"_s, planListMoved},
    };
    return entries;
}

// Actions nobody waits for (marks, presence, a route plan that stores nothing), as the catalogue names them.
// They are never settled nor said: a start is one receipt, and the key is free once it is dropped.
bool background(const QString &action)
{
    // An unknown name gives a null kind and counts as not background, so such a row goes through
    // the full settling and the check in everyRowIsInTheTable() reports it.
    const Api::ActionKind *kind = Api::actionKind(action);
    return kind && kind->background;
}

// Finds the first row of the action, which is enough to prove there is one; further rows with a
// variant are not seen through it. Null means that there is none.
const Entry *entryFor(const QString &action)
{
    for (const Entry &entry : table()) {
        if (entry.key.action == action)
            return &entry;
    }
    return nullptr;
}

// Dropped stores and cuts the answer short, StoredLate stores during the settling, and Refused
// stores nothing and says why.
enum class Case { Dropped, StoredLate, Refused };

// The actions the server received at the path: its reads there (the own name is read where it is sent) are
// not receipts.
qsizetype receipts(const LocalServer &server, const QString &path)
{
    const QList<LocalServer::Request> requests = server.requestsTo(path);
    // Counting by method keeps the settling reads out where an action reads and writes the same
    // path, as prod.chat does.
    return std::count_if(requests.cbegin(), requests.cend(),
                         [](const LocalServer::Request &request) { return request.method == "POST"; });
}

} // namespace

// Lets the enum travel through the data table's "which" column.
Q_DECLARE_METATYPE(Case)

// Every action of the catalogue started as its screen starts it, against a server that stores it and drops
// the connection, one that stores it only after the client gave up, and one that refuses: one receipt, and
// words that match what the server holds.
class TestActionTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row, so receipts() counts the requests of one row only. The handlers stay,
    // but settles() installs its own for the paths it uses.
    void init() { env.server.clearRequests(); }
    void everyRowIsInTheTable();
    void settles_data();
    void settles();

private:
    // One environment for all rows, with the shrunk waiting times.
    TestEnv env{kCap};
};

void TestActionTable::everyRowIsInTheTable()
{
    // The first direction: a newly catalogued action without a row fails here by name, before
    // anything is sent.
    for (const Api::ActionKind &kind : Api::actionCatalogue())
        QVERIFY2(entryFor(kind.name), qPrintable(u"action %1 has no row in the table"_s.arg(kind.name)));
    // Collects action and variant, so cash.add may have three rows: a plain one, "advance sheet"
    // and "salary sheet". Two plain rows would also clash as test names.
    QSet<QString> named;
    for (const Entry &entry : table()) {
        // A second row of an action says which of its screens' reads it checks.
        const QString name = entry.key.action + u'|' + entry.variant;
        QVERIFY2(!named.contains(name), qPrintable(u"%1 has two rows alike"_s.arg(name)));
        named.insert(name);
        // The second direction: a row must name a known action, and its path with real ids must
        // fit that action's pattern, otherwise the row would test a path the program does not use.
        const Api::ActionKind *kind = Api::actionKind(entry.key.action);
        QVERIFY2(kind, qPrintable(entry.key.action));
        QVERIFY2(Api::pathMatches(*kind, entry.path), qPrintable(entry.path));
        // A row that names a settling read is started with a look, one that names none without; a
        // background action is started with none.
        QCOMPARE(bool(entry.look), !kind->settle.isEmpty() && !background(entry.key.action));
    }
}

// Lays out three tests for a settled action and one for a background action. Rows are passed as
// indexes because an Entry holds functions and is not meant for a data column.
void TestActionTable::settles_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Case>("which");
    for (int row = 0; row < table().size(); ++row) {
        const Entry &entry = table().at(row);
        QString named = entry.key.action;
        // Without the variant, rows that share an action, such as the two for logi.cancel, would
        // have equal test names.
        if (!entry.variant.isEmpty())
            named += u" ("_s + entry.variant + u')';
        const QByteArray name = named.toUtf8();
        QTest::newRow(name + ": dropped after stored") << row << Case::Dropped;
        // Nobody is told the outcome of a background action, so late storing and refusal have
        // nothing to check.
        if (background(entry.key.action))
            continue;
        QTest::newRow(name + ": stored after the client gave up") << row << Case::StoredLate;
        QTest::newRow(name + ": refused") << row << Case::Refused;
    }
}

// Starts the action once, lets its flight settle, and compares outcome and words with what the
// pretended server holds. The two handlers and the test share `stored` and `reads`, and no step
// relies on the clock for its order.
void TestActionTable::settles()
{
    QFETCH(int, row);
    QFETCH(Case, which);
    const Entry &entry = table().at(row);
    const QString action = entry.key.action;

    // Both variables are captured by reference in the handlers below, so requests must have ended
    // before this function returns; the wait near its end sees to that.
    bool stored = false;
    int reads = 0;
    env.server.on("POST", entry.path, [&](const LocalServer::Request &) {
        switch (which) {
        case Case::Dropped:
            // Marked as stored before the connection is cut, so the first settling read already
            // finds the action done.
            stored = true;
            return Answer::cutShort({});
        case Case::StoredLate:
            // The server holds the request past the client's time-out and stores it only later.
            return Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"store"_s);
        case Case::Refused:
            break;
        }
        // Reached by Refused only; the other two cases return above. `stored` stays false.
        return refusal(kReason);
    });
    // Rows without a read get no second handler, and settling them has to manage without asking
    // the server.
    if (entry.read) {
        // The settling read is named in the catalogue by its method and path.
        const QByteArray readMethod = Api::actionKind(action)->settle.section(u' ', 0, 0).toLatin1();
        env.server.on(readMethod, entry.readPath, [&](const LocalServer::Request &) {
            ++reads;
            // Taken before the change is scheduled, so this answer still says "missing" although
            // the action is stored a moment later.
            const bool shown = stored;
            if (which == Case::StoredLate && !stored) {
                // Stored while the flight is settling, after this read found it missing.
                QTimer::singleShot(0, this, [&] {
                    // Runs from the event loop after this answer was made. The next read then
                    // shows the action, and the held POST is let go at the same time.
                    stored = true;
                    env.server.release(u"store"_s);
                });
            }
            return Answer::json(entry.read(shown));
        });
    }

    // Takes the key as a screen would on a press. The optional allows the flight to be dropped
    // early in the background branch.
    std::optional<Api::Flight> flight = Api::Flight::TestSeam::take(entry.key);
    QVERIFY(flight);
    // A second start while it is out, from this screen or one opened again, gets no flight.
    QVERIFY(!Api::Flight::TestSeam::take(entry.key));

    // Returns when the operation has given up or was answered. In the two stored cases this is a
    // failure of transport, in the third the refusal.
    const Started failure = await(entry.start(*flight));
    // Waited for, because the server may record the request a little later than the client gives
    // up on it.
    QTRY_COMPARE(receipts(env.server, entry.path), 1);
    if (background(action)) {
        // Dropped unsaid: the key is free for the next occasion, and nothing asks first then.
        flight.reset();
        QVERIFY(!Api::Flights::instance().underWay(entry.key));
        QVERIFY(!Api::Flights::instance().leftUnknown(entry.key));
        // Letting a flight go must not send anything again, so the count is repeated once the
        // network is quiet.
        QTRY_VERIFY(!TestEnv::requestsUnderWay());
        QCOMPARE(receipts(env.server, entry.path), 1);
        return;
    }
    // Settling starts from a failure, and the optional is dereferenced below, so an operation that
    // reported success has to stop the test here.
    QVERIFY2(failure, "the server never answered done");
    // A row without a look gets an empty DoneLook, which tells settle() that no read can decide.
    const Api::DoneLook look = entry.look ? entry.look() : Api::DoneLook{};
    QObject owner;
    // `owner` is alive across the whole wait, as it is a local of this function, and await()
    // returns only when the outcome is known.
    const Api::Outcome outcome = await(flight->settle(&owner, *failure, look));
    const QString words = Api::outcomeWords(outcome, *failure, action);
    // Settling has ended the flight, so the key is free again although the optional still holds
    // the object.
    QVERIFY(!Api::Flights::instance().underWay(entry.key));

    switch (which) {
    case Case::Dropped:
    case Case::StoredLate:
        // With a look the truth is found and the action is done. Without one the outcome must be
        // Unknown, because the server did store it and claiming failure would be wrong.
        QCOMPARE(outcome, entry.look ? Api::Outcome::Done : Api::Outcome::Unknown);
        if (entry.look)
            QCOMPARE(words, QString::fromUtf8(Api::kActionDone));
        // Stored is never said as failed: neither "not done" nor the failure's own words.
        QVERIFY2(words != QString::fromUtf8(Api::kActionNotDone), qPrintable(words));
        // An empty wording is let through first, since each text contains the empty one and the
        // second half would then fail without cause.
        QVERIFY2(failure->words.isEmpty() || !words.contains(failure->words), qPrintable(words));
        if (which == Case::StoredLate && entry.look) {
            // The first read found it missing: the flight waited and read again.
            QVERIFY2(reads >= 2, qPrintable(QString::number(reads)));
        }
        break;
    case Case::Refused:
        // A refusal is a definite answer. The flight must take it as it is, with the server's code
        // and the failure's own words, and make no settling read.
        QCOMPARE(outcome, Api::Outcome::Refused);
        QCOMPARE(failure->code, kReason);
        QCOMPARE(words, failure->words);
        // Zero reads: asking again after a clear refusal would be needless.
        QCOMPARE(reads, 0);
        break;
    }
    // Frees the POST of the late case where no read did so, which concerns rows without a look. In
    // the other cases nothing is held under this name.
    env.server.release(u"store"_s);
    // The handlers refer to locals of this function, so the test waits for open requests to end
    // before it leaves.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // One receipt per press, whatever the case.
    QCOMPARE(receipts(env.server, entry.path), 1);
}

// As with any Q_OBJECT class defined in a .cpp, the moc output is included at the end, where the
// class is already known.
QTEST_MAIN(TestActionTable)
#include "tst_action_table.moc"
