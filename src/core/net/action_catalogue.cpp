#include "core/net/action_catalogue.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Api {

namespace {

ActionKind row(QString name, QString path, QString settle, QString lookAt = {})
{
    return ActionKind{std::move(name), u"POST"_s, std::move(path), std::move(settle), std::move(lookAt)};
}

} // namespace

const QList<ActionKind> &actionCatalogue()
{
    // Rows of one area stay together; the settling read names the request that shows the action done.
    static const QList<ActionKind> rows{
        // Cash desk.
        row(u"cash.add"_s, u"/cash/add"_s, u"GET /cash/state"_s),
        // Personnel.
        row(u"hr.employee.update"_s, u"/hr/employee/update"_s, u"GET /hr/employee"_s),
        row(u"hr.tab.day"_s, u"/hr/tab/day"_s, u"GET /hr/tab/month"_s),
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
        // Access rights and accounts.
        row(u"access.set"_s, u"/access/set"_s, u"POST /access/users"_s),
        row(u"admin.password"_s, u"/account/set-password"_s, QString(),
            u"у сотрудника, входит ли он с новым паролем"_s),
        // Supply arrivals.
        row(u"supply.writeoff.add"_s, u"/supply/task/%1/writeoff"_s, u"GET /supply/task/%1/writeoffs"_s),
        row(u"supply.writeoff.delete"_s, u"/supply/writeoff/%1/delete"_s, u"GET /supply/task/%1/writeoffs"_s),
        // Supplier balances: the statement, or for all of them the list of balances.
        row(u"pot.adjust"_s, u"/supply/pot/adjust"_s, u"GET /supply/pot"_s),
        row(u"pot.adjust-delete"_s, u"/supply/pot/adjust-delete"_s, u"GET /supply/pot"_s),
        row(u"pot.zero"_s, u"/supply/pot/zero"_s, u"GET /supply/pot"_s),
        row(u"pot.zero-all"_s, u"/supply/pot/zero-all"_s, u"GET /supply/pots"_s),
        // Supply payment moves.
        row(u"supply.order"_s, u"/supply/set-ochorodnost"_s, u"GET /supply/list"_s),
        row(u"supply.to-approval"_s, u"/supply/quilmo-to-approval"_s, u"GET /supply/list"_s),
        row(u"supply.rework"_s, u"/supply/quilmo-rework"_s, u"GET /supply/list"_s),
        row(u"supply.finance-approve"_s, u"/supply/finance-approve"_s, u"GET /supply/list"_s),
        row(u"supply.approval-return"_s, u"/supply/quilmo-approval-return"_s, u"GET /supply/list"_s),
        row(u"supply.mark-paid"_s, u"/supply/quilmo-mark-paid"_s, u"GET /supply/list"_s),
        row(u"supply.payment-return"_s, u"/supply/quilmo-payment-return"_s, u"GET /supply/list"_s),
        row(u"task.create"_s, u"/supply/create-task"_s, {}, u"в списке задач снабжения"_s),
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
        row(u"logi.plan"_s, u"/logistics/plan"_s, {}),
        // Project launches: the launched projects' read shows a project made, edited or loaded. No read
        // shows a drawing tied or an import closed.
        row(u"prod.create"_s, u"/prod/create"_s, u"GET /prod/projects"_s),
        row(u"prod.update"_s, u"/prod/update"_s, u"GET /prod/projects"_s),
        row(u"prod.import"_s, u"/prod/import"_s, u"GET /prod/projects"_s),
        row(u"prod.attach-dxf"_s, u"/prod/attach-dxf"_s, {}, u"в чертежах деталей проекта"_s),
        row(u"prod.finish"_s, u"/prod/finish"_s, {},
            u"в списке запущенных проектов, ушёл ли узел в работу"_s),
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
    return rows;
}

const ActionKind *actionKind(const QString &name)
{
    for (const ActionKind &kind : actionCatalogue()) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

bool pathMatches(const ActionKind &kind, const QString &path)
{
    static const QRegularExpression filled(u"%\\d"_s);
    QStringList pieces;
    for (const QString &piece : kind.path.split(filled))
        pieces << QRegularExpression::escape(piece);
    const QString pattern = pieces.join(u"[^/?]+"_s);
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern + u"(\\?.*)?"_s));
    return whole.match(path).hasMatch();
}

} // namespace Api
