#include "shell/messenger_window.h"

#include "core/platform/detached_process.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/session/avatar_api.h"
#include "core/ui/toast.h"
#include "messenger/messenger_screen.h"
#include "shell/quilmo_app.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kNoChat = 0;
}

QCoro::Task<> runMessengerWindow(MessengerArgs args)
{
    // The first process shows the notifications and the badge; this one only the messenger.
    Realtime::secondaryWindow = true;
    AppSession::reset();
    AppSession::email = args.email;
    AppSession::canDeleteMessages = args.mayDeleteMessages;
    co_await ApiClient::fetchAvatars();
    Realtime::start(args.email);
    co_await AppSession::loadDisplayName();
    auto *window = new QuilmoApp(
        new MessengerScreen(args.email, args.mayDeleteMessages, args.mayManageGroups, kNoChat, true));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void openMessengerWindow(QWidget *screen, bool mayDelete, bool mayManageGroups, const QString &email)
{
    const bool started = DetachedProcess::current().start(
        QCoreApplication::applicationFilePath(), messengerArguments({email, mayDelete, mayManageGroups}));
    if (!started)
        QToast::err(screen, u"Не удалось открыть отдельное окно."_s);
}
