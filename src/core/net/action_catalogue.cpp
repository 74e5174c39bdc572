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
        // Messenger.
        row(u"msgr.send"_s, u"/chats/%1/send"_s, u"GET /chats/%1/messages"_s),
        row(u"msgr.send-file"_s, u"/chats/%1/send-file"_s, u"GET /chats/%1/messages"_s),
        row(u"msgr.delete"_s, u"/chats/message/%1/delete"_s, u"GET /chats/%1/messages"_s),
        // Background marks: a mark without an answer is dropped unsaid and sent again at the next occasion.
        row(u"chat.seen"_s, u"/chats/%1/seen"_s, u"GET /chats"_s),
        row(u"notif.read"_s, u"/notifications/read"_s, u"GET /notifications/count"_s),
        row(u"notif.read-all"_s, u"/notifications/read-all"_s, u"GET /notifications/count"_s),
        row(u"presence.ping"_s, u"/presence/ping"_s, u"POST /presence/ping"_s),
        row(u"presence.offline"_s, u"/presence/offline"_s, u"POST /presence/ping"_s),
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
