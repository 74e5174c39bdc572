/*
 * Holds the table of requests the program sends under an action name and checks a concrete path
 * against a row of it. Two small builders make the rows, and the finished list is constant and
 * shared by reference. actionKind walks the list and hands back a pointer into it, or null, so its
 * result has to be tested before it goes to pathMatches. pathMatches turns the row's path into a
 * pattern and looks at the path alone: the method, the settling read and the background flag play
 * no part in its answer. Nothing changes after the list is built, so the functions can be called
 * in any order.
 */
#include "core/net/action_catalogue.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Api {

namespace {

// Takes the texts in the order name, request path, settling read, place to look. All four are
// QString, so two swapped arguments still compile and show up only as a wrong request or a wrong
// hint. Each row built directly by this function with an empty settle names a place in lookAt;
// keep that for new rows, or nobody can tell how the action ended. A row may also carry both, as
// task.create and task.edit do.
ActionKind row(QString name, QString path, QString settle, QString lookAt = {})
{
    // The braces fill ActionKind by position, with the method put in second place, so the order
    // here must follow the order of the struct's fields. The first five fields share one type, and
    // reordering them there would mix up the texts without an error. The background flag is not
    // listed and keeps its default, false. The parameters are taken by value and moved on, so the
    // strings are not copied again here.
    return ActionKind{std::move(name), u"POST"_s, std::move(path), std::move(settle), std::move(lookAt)};
}

// A row of an action nobody waits for.
ActionKind background(QString name, QString path, QString settle)
{
    // Built through row, so a mark is also a POST and its fields are filled in one place. No
    // lookAt is passed and it stays empty, since nobody is told where to look for a mark that was
    // lost.
    ActionKind kind = row(std::move(name), std::move(path), std::move(settle));
    // row has no parameter for the flag, so it is set afterwards. Without this line the row would
    // be the same as that of an action somebody waits for.
    kind.background = true;
    return kind;
}

} // namespace

// The list is a local static: the first call builds it, the language makes that happen once even
// when threads race, and later calls return the same object. A settle text carries its own verb,
// because some reads are POSTs, such as "POST /access/users". Its "%1" need not be the one in the
// path: hr.hire.approve posts to "/hr/hire/approve", which has no part to fill in, yet is settled
// by "GET /hr/hire/%1". Names do not follow from paths either: supply.rework goes to
// "/supply/quilmo-rework", so both have to be written out.
const QList<ActionKind> &actionCatalogue()
{
    // Rows of one area stay together; the settling read names the request that shows the action done.
    static const QList<ActionKind> rows{
        // Cash desk.
        row(u"cash.add"_s, u"/cash/add"_s, u"GET /cash/state"_s),
        // Personnel.
        row(u"hr.employee.update"_s, u"/hr/employee/update"_s, u"GET /hr/employee"_s),
        row(u"hr.tab.day"_s, u"/hr/tab/day"_s, u"GET /hr/tab/month"_s),
        row(u"hr.employee.add"_s, u"/hr/employee/add"_s, u"GET /hr/employees"_s),
        row(u"hr.employee.delete"_s, u"/hr/employee/delete"_s, u"GET /hr/employees"_s),
        row(u"hr.employee.fire"_s, u"/hr/employee/fire"_s, u"GET /hr/employee"_s),
        row(u"hr.employee.restore"_s, u"/hr/employee/restore"_s, u"GET /hr/employee"_s),
        row(u"hr.vac.add"_s, u"/hr/vac-plan/add"_s, u"GET /hr/vac-plan"_s),
        row(u"hr.vac.del"_s, u"/hr/vac-plan/del"_s, u"GET /hr/vac-plan"_s),
        row(u"hr.tab.ready"_s, u"/hr/tab/ready"_s, u"GET /hr/tab/month"_s),
        row(u"hr.tab.sign"_s, u"/hr/tab/sign"_s, u"GET /hr/tab/month"_s),
        row(u"hr.tab.reject"_s, u"/hr/tab/reject"_s, u"GET /hr/tab/month"_s),
        row(u"hr.tab.reopen"_s, u"/hr/tab/reopen"_s, u"GET /hr/tab/month"_s),
        row(u"hr.tab.plan-fill"_s, u"/hr/tab/plan/fill"_s, {}, u"в табеле участка, заполнились ли дни"_s),
        row(u"hr.tab.plan-set"_s, u"/hr/tab/plan/set"_s, u"GET /hr/tab/month"_s),
        row(u"hr.tab.plan-dept"_s, u"/hr/tab/plan-depts/set"_s, u"GET /hr/tab/plan-depts"_s),
        row(u"hr.tab.rights"_s, u"/hr/tab/rights/set"_s, u"GET /hr/tab/rights"_s),
        row(u"hr.tab.sign-all"_s, u"/hr/tab/sign-all"_s, u"GET /hr/tab/pending"_s),
        row(u"hr.card-pay.load"_s, u"/hr/card-pay/load"_s, {}, u"в расчётах табелей за этот месяц"_s),
        row(u"hr.calendar.set"_s, u"/hr/calendar/set"_s, u"GET /hr/calendar"_s),
        row(u"hr.position.level"_s, u"/hr/positions/levels/set"_s, u"GET /hr/positions/levels"_s),
        row(u"hr.memo.create"_s, u"/hr/memo/create"_s, u"GET /hr/memo/list"_s),
        row(u"hr.memo.update"_s, u"/hr/memo/update"_s, u"GET /hr/memo/list"_s),
        row(u"hr.memo.sign"_s, u"/hr/memo/sign"_s, u"GET /hr/memo/list"_s),
        row(u"hr.memo.reject"_s, u"/hr/memo/reject"_s, u"GET /hr/memo/list"_s),
        row(u"hr.memo.delete"_s, u"/hr/memo/delete"_s, u"GET /hr/memo/list"_s),
        // Cash sheets and salaries.
        row(u"cash.sheet.open"_s, u"/cash/sheet/open"_s, u"GET /cash/state"_s),
        row(u"cash.salary.close"_s, u"/cash/salary/close"_s, u"GET /cash/salary/%1"_s),
        row(u"cash.salary.reject"_s, u"/cash/salary/reject"_s, {},
            u"в кассе, осталась ли ведомость зарплаты за этот месяц"_s),
        // Purchase prices and cost.
        row(u"cost.price.save"_s, u"/cost/price"_s, u"GET /cost/prices"_s),
        row(u"cost.price.delete"_s, u"/cost/price/delete"_s, u"GET /cost/prices"_s),
        row(u"cost.prices.sync"_s, u"/cost/prices/sync"_s, {}, u"в списке закупочных цен"_s),
        row(u"cost.prices.import"_s, u"/cost/prices/import"_s, u"GET /cost/prices"_s),
        row(u"cost.item.mass"_s, u"/cost/item/%1/mass"_s, u"GET /cost/project/%1"_s),
        // Releases and server storage.
        row(u"release.upload"_s, u"/release/upload"_s, u"GET /version"_s),
        row(u"release.setup"_s, u"/release/upload-setup"_s, u"GET /version"_s),
        row(u"release.apk"_s, u"/release/upload-apk"_s, u"GET /version-android"_s),
        row(u"storage.cleanup"_s, u"/storage/cleanup"_s, u"GET /storage/summary"_s),
        // Service clients.
        row(u"service.client.save"_s, u"/service/client/save"_s, u"GET /service/clients"_s),
        row(u"service.client.delete"_s, u"/service/client/delete"_s, u"GET /service/clients"_s),
        // Dictionaries.
        row(u"dict.add"_s, u"/dict/%1/add"_s, u"GET /dict/%1"_s),
        row(u"dict.edit"_s, u"/dict/%1/edit"_s, u"GET /dict/%1"_s),
        row(u"dict.delete"_s, u"/dict/%1/delete"_s, u"GET /dict/%1"_s),
        row(u"proekt.add"_s, u"/proekt/add"_s, u"GET /proekt/list"_s),
        row(u"proekt.link"_s, u"/proekt/link"_s, u"GET /proekt/list"_s),
        row(u"proekt.delete"_s, u"/proekt/delete"_s, u"GET /proekt/list"_s),
        // Hiring and dismissal requests.
        row(u"hr.hire.create"_s, u"/hr/hire/create"_s, u"GET /hr/hire/list"_s),
        row(u"hr.hire.update"_s, u"/hr/hire/update"_s, u"GET /hr/hire/list"_s),
        row(u"hr.hire.fire-create"_s, u"/hr/hire/fire-create"_s, u"GET /hr/hire/list"_s),
        row(u"hr.hire.approve"_s, u"/hr/hire/approve"_s, u"GET /hr/hire/%1"_s),
        row(u"hr.hire.reject"_s, u"/hr/hire/reject"_s, u"GET /hr/hire/%1"_s),
        row(u"hr.hire.cancel"_s, u"/hr/hire/cancel"_s, u"GET /hr/hire/%1"_s),
        row(u"hr.hire.official-done"_s, u"/hr/hire/official-done"_s, u"GET /hr/hire/%1"_s),
        row(u"hr.hire.skud-done"_s, u"/hr/hire/skud-done"_s, u"GET /hr/hire/%1"_s),
        row(u"hr.hire.oform-create"_s, u"/hr/hire/oform-create"_s, {}, u"в списке заявок на приём"_s),
        // Access rights and accounts.
        row(u"access.set"_s, u"/access/set"_s, u"POST /access/users"_s),
        row(u"admin.password"_s, u"/account/set-password"_s, QString(),
            u"у сотрудника, входит ли он с новым паролем"_s),
        // Supply arrivals.
        row(u"supply.delivery"_s, u"/supply/set-delivery"_s, u"GET /supply/deliveries"_s),
        row(u"supply.writeoff.add"_s, u"/supply/task/%1/writeoff"_s, u"GET /supply/task/%1/writeoffs"_s),
        row(u"supply.writeoff.delete"_s, u"/supply/writeoff/%1/delete"_s, u"GET /supply/task/%1/writeoffs"_s),
        // Supplier balances: the statement, or for all of them the list of balances.
        row(u"pot.adjust"_s, u"/supply/pot/adjust"_s, u"GET /supply/pot"_s),
        row(u"pot.adjust-delete"_s, u"/supply/pot/adjust-delete"_s, u"GET /supply/pot"_s),
        row(u"pot.zero"_s, u"/supply/pot/zero"_s, u"GET /supply/pot"_s),
        row(u"pot.zero-all"_s, u"/supply/pot/zero-all"_s, u"GET /supply/pots"_s),
        // Supply payment moves: each settled by the list of the payments grid its screen shows (plan-oplat,
        // finance, payments…).
        row(u"supply.order"_s, u"/supply/set-ochorodnost"_s, u"GET /supply/%1"_s),
        row(u"supply.to-approval"_s, u"/supply/quilmo-to-approval"_s, u"GET /supply/%1"_s),
        row(u"supply.rework"_s, u"/supply/quilmo-rework"_s, u"GET /supply/%1"_s),
        row(u"supply.finance-approve"_s, u"/supply/finance-approve"_s, u"GET /supply/%1"_s),
        row(u"supply.approval-return"_s, u"/supply/quilmo-approval-return"_s, u"GET /supply/%1"_s),
        row(u"supply.mark-paid"_s, u"/supply/quilmo-mark-paid"_s, u"GET /supply/%1"_s),
        row(u"supply.payment-return"_s, u"/supply/quilmo-payment-return"_s, u"GET /supply/%1"_s),
        row(u"task.create"_s, u"/supply/create-task"_s, u"GET /supply-dept/tasks"_s,
            u"в списке задач снабжения"_s),
        row(u"task.attach"_s, u"/supply/attach-file"_s, {}, u"в файлах задачи"_s),
        row(u"task.chat"_s, u"/desk/task/%1/chat"_s, u"GET /desk/task/%1"_s),
        row(u"supply.chat-send"_s, u"/supply/chat-send"_s, u"GET /supply/chat/%1"_s),
        // Logistics: the day's read shows the pool and the route of the day. A plan stores nothing and is
        // never settled.
        row(u"logi.create"_s, u"/logistics/create"_s, u"GET /logistics/list"_s),
        row(u"logi.update"_s, u"/logistics/update"_s, u"GET /logistics/list"_s),
        row(u"logi.cancel"_s, u"/logistics/cancel"_s, u"GET /logistics/list"_s),
        row(u"logi.route"_s, u"/logistics/route"_s, u"GET /logistics/list"_s),
        row(u"logi.done"_s, u"/logistics/done"_s, u"GET /logistics/list"_s),
        row(u"logi.point"_s, u"/logistics/point"_s, u"GET /logistics/list"_s),
        row(u"logi.base"_s, u"/logistics/base"_s, u"GET /logistics/list"_s),
        background(u"logi.plan"_s, u"/logistics/plan"_s, {}),
        // Project launches: the launched projects' read shows a project made, edited or loaded. No read
        // shows a drawing tied or an import closed.
        row(u"prod.create"_s, u"/prod/create"_s, u"GET /prod/projects"_s),
        row(u"prod.update"_s, u"/prod/update"_s, u"GET /prod/projects"_s),
        row(u"prod.import"_s, u"/prod/import"_s, u"GET /prod/projects"_s),
        row(u"prod.attach-dxf"_s, u"/prod/attach-dxf"_s, {}, u"в чертежах деталей проекта"_s),
        row(u"prod.finish"_s, u"/prod/finish"_s, {},
            u"в списке запущенных проектов, ушёл ли узел в работу"_s),
        // Messenger.
        row(u"msgr.send"_s, u"/chats/%1/send"_s, u"GET /chats/%1/messages"_s),
        row(u"msgr.send-file"_s, u"/chats/%1/send-file"_s, u"GET /chats/%1/messages"_s),
        row(u"msgr.delete"_s, u"/chats/message/%1/delete"_s, u"GET /chats/%1/messages"_s),
        // Background marks: a mark without an answer is dropped unsaid and sent again at the next occasion.
        background(u"chat.seen"_s, u"/chats/%1/seen"_s, u"GET /chats"_s),
        background(u"notif.read"_s, u"/notifications/read"_s, u"GET /notifications/count"_s),
        background(u"notif.read-all"_s, u"/notifications/read-all"_s, u"GET /notifications/count"_s),
        background(u"presence.ping"_s, u"/presence/ping"_s, u"POST /presence/ping"_s),
        background(u"presence.offline"_s, u"/presence/offline"_s, u"POST /presence/ping"_s),
        // Chats and groups.
        row(u"chat.open-direct"_s, u"/chats/open-direct"_s, u"GET /chats"_s),
        row(u"chat.create"_s, u"/chats/create"_s, u"GET /chats"_s),
        row(u"chat.avatar"_s, u"/chats/%1/avatar"_s, u"GET /chats/%1/info"_s),
        row(u"chat.avatar-delete"_s, u"/chats/%1/avatar/delete"_s, u"GET /chats/%1/info"_s),
        row(u"chat.update"_s, u"/chats/%1/update"_s, u"GET /chats/%1/info"_s),
        row(u"chat.members"_s, u"/chats/%1/members"_s, u"GET /chats/%1/info"_s),
        row(u"chat.delete"_s, u"/chats/%1/delete"_s, u"GET /chats"_s),
        // The own account.
        row(u"account.name"_s, u"/me/name"_s, u"GET /me/name"_s),
        row(u"account.avatar"_s, u"/user/avatar"_s, u"GET /user/avatars"_s),
        row(u"account.avatar-delete"_s, u"/user/avatar/delete"_s, u"GET /user/avatars"_s),
        row(u"account.password"_s, u"/account/change-password"_s, QString(),
            u"при следующем входе, какой пароль подходит"_s),
        // Users.
        row(u"admin.user.register"_s, u"/admin/user/register"_s, u"POST /access/users"_s),
        row(u"admin.user.name"_s, u"/admin/user/name"_s, u"POST /access/users"_s),
        row(u"admin.user.delete"_s, u"/admin/user/delete"_s, u"POST /access/users"_s),
        // A supply task's own actions: each settled by the task's read.
        row(u"task.take"_s, u"/desk/task/%1/take"_s, u"GET /desk/task/%1"_s),
        row(u"task.delete"_s, u"/desk/task/%1/delete"_s, u"GET /desk/task/%1"_s),
        row(u"task.cancel"_s, u"/desk/task/%1/cancel"_s, u"GET /desk/task/%1"_s),
        row(u"task.uncancel"_s, u"/desk/task/%1/uncancel"_s, u"GET /desk/task/%1"_s),
        row(u"task.to-plan"_s, u"/desk/task/%1/to-plan"_s, u"GET /desk/task/%1"_s),
        row(u"task.edit"_s, u"/desk/task/%1/edit"_s, u"GET /desk/task/%1"_s, u"в истории задачи"_s),
        row(u"task.chat-file"_s, u"/desk/task/%1/chat-file"_s, u"GET /desk/task/%1"_s),
        row(u"task.chat-edit"_s, u"/desk/task/%1/chat/%2/edit"_s, u"GET /desk/task/%1"_s),
        row(u"task.chat-delete"_s, u"/desk/task/%1/chat/%2/delete"_s, u"GET /desk/task/%1"_s),
        // A supply task's closing documents.
        row(u"task.doc-add"_s, u"/supply/task/%1/doc"_s, u"GET /supply/task/%1/docs"_s),
        row(u"task.doc-edit"_s, u"/supply/doc/%1/edit"_s, u"GET /supply/task/%1/docs"_s),
        row(u"task.doc-delete"_s, u"/supply/doc/%1/delete"_s, u"GET /supply/task/%1/docs"_s),
        row(u"task.docs-full"_s, u"/supply/task/%1/docs-full"_s, u"GET /supply/task/%1/docs"_s),
        // Production.
        row(u"prod.project-delete"_s, u"/prod/project/%1/delete"_s, u"GET /prod/projects"_s),
        row(u"prod.item-state"_s, u"/prod/item/state"_s, u"GET /prod/project/%1"_s),
        row(u"prod.items-stage"_s, u"/prod/items/stage"_s, u"GET /prod/project/%1"_s),
        row(u"prod.task-stage"_s, u"/prod/task/%1/stage"_s, u"GET /prod/tasks"_s),
        row(u"prod.items-kompl"_s, u"/prod/items/kompl"_s, u"GET /prod/project/%1"_s),
        row(u"prod.task-kompl"_s, u"/prod/task/kompl"_s, u"GET /prod/kompl"_s),
        row(u"prod.supply-link"_s, u"/prod/supply-link"_s, u"GET /prod/supply-task/%1/items"_s),
        row(u"prod.chat"_s, u"/prod/task/%1/chat"_s, u"GET /prod/task/%1/chat"_s),
        row(u"prod.chat-file"_s, u"/prod/task/%1/chat-file"_s, u"GET /prod/task/%1/chat"_s),
        row(u"chat.edit"_s, u"/chats/message/%1/edit"_s, u"GET /chats/%1/messages"_s),
        row(u"prod.chat-delete"_s, u"/prod/task/%1/chat/%2/delete"_s, u"GET /prod/task/%1/chat"_s),
    };
    // A reference and not a copy, because actionKind gives out addresses of these elements. A
    // plain list returned by value could detach while it is being walked, and the addresses would
    // then point into a temporary. The list is const and never grows, so an element's address
    // stays valid until the statics are destroyed at exit.
    return rows;
}

// Searches from the first row to the last and stops at the first equal name. A second row under
// the same name would compile but never be found here, so names must stay unique. The pointer
// belongs to the catalogue: the caller must not delete it and may keep it while the program runs.
// The cost grows with the number of rows, as there is no index by name.
const ActionKind *actionKind(const QString &name)
{
    // The loop variable has to be a reference. With a copy, the address returned below would be
    // that of a local that ends with the loop step, and not that of the catalogue's row.
    for (const ActionKind &kind : actionCatalogue()) {
        // The whole name must be equal, case included: "cash.add" finds its row, while "Cash.Add"
        // and "cash" find none.
        if (kind.name == name)
            return &kind;
    }
    // Reached for an unknown name and for an empty one, as no row has an empty name. The caller
    // must test for null before reading a field.
    return nullptr;
}

// Builds a pattern from the row's path and tests the whole of the given path against it. For
// "/chats/%1/send" the pieces are "/chats/" and "/send", with one non-empty segment allowed
// between them. So "/chats/42/send" and "/chats/42/send?x=1" match, while "/chats//send",
// "/chats/4/2/send" and "/chats/42/send/" do not. The path is expected to begin as the rows do,
// with a slash and without a host. Letter case counts.
bool pathMatches(const ActionKind &kind, const QString &path)
{
    // Finds a percent sign followed by exactly one digit, so a path can use "%1" to "%9"; in "%10"
    // the zero would be left over as literal text. The expression is the same for every row, so it
    // is static and made once, unlike the one below, which depends on the row.
    static const QRegularExpression filled(u"%\\d"_s);
    QStringList pieces;
    // The fixed text between the placeholders is escaped piece by piece, so that a character such
    // as "." or "-" stands for itself. Escaping has to come after the split: done first, it would
    // put a backslash before the percent sign and into the pieces. Splitting keeps empty pieces,
    // so a path that ended in "%1" would still get its last segment from the join below. A path
    // without placeholders gives a single piece.
    for (const QString &piece : kind.path.split(filled))
        pieces << QRegularExpression::escape(piece);
    // Each placeholder becomes one or more characters other than a slash or a question mark. The
    // slash is excluded so that a value cannot spread over two segments: "/chats/message/5/delete"
    // must match msgr.delete and not chat.delete, whose path is "/chats/%1/delete". Excluding the
    // question mark keeps a query out of the value. The digits are not compared, so "%1" and "%2"
    // both accept any segment.
    const QString pattern = pieces.join(u"[^/?]+"_s);
    // The optional group at the end accepts a query of any content, or a bare "?", and nothing
    // else after the path. Anchoring makes the pattern cover the text from start to end. Without
    // it a row's path would be found inside a longer one, and "/hr/tab/sign" would accept
    // "/hr/tab/sign-all", which is another action.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern + u"(\\?.*)?"_s));
    return whole.match(path).hasMatch();
}

} // namespace Api
