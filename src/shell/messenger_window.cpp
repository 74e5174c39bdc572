/*
 * Holds both ends of the separate messenger window. The logged-in process leaves a ticket and
 * starts a second process with matching arguments; the second one fills its session from them and
 * shows a frame with the messenger as its first screen.
 */
#include "shell/messenger_window.h"

#include "core/platform/detached_process.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/session/avatar_api.h"
#include "core/ui/toast.h"
#include "core/ui/window_place.h"
#include "messenger/messenger_screen.h"
#include "shell/messenger_handoff.h"
#include "shell/quilmo_app.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTextStream>

using namespace Qt::StringLiterals;

QCoro::Task<> runMessengerWindow(MessengerArgs args)
{
    // The first process shows the notifications and the badge; this one only the messenger.
    Realtime::secondaryWindow = true;
    // Reset comes before the fields are set, so the calls that follow find the values of this
    // command line.
    AppSession::reset();
    AppSession::email = args.email;
    AppSession::canDeleteMessages = args.mayDeleteMessages;
    co_await ApiClient::fetchAvatars();
    Realtime::start(args.email);
    co_await AppSession::loadDisplayName();
    auto *window =
        new QuilmoApp(new MessengerScreen(args.email, {.rights = {.canDeleteMessages = args.mayDeleteMessages,
                                                                  .canManageGroups = args.mayManageGroups},
                                                       .standalone = true}));
    // The window has no parent to delete it, so closing it has to.
    window->setAttribute(Qt::WA_DeleteOnClose);
    keepWindowPlace(window, u"messenger_window_geometry"_s);
    window->show();
}

void refuseMessengerWindow()
{
    const QString text = u"Отдельное окно мессенджера открывается из КВИЛМО-2: войдите в программу и нажмите "
                         u"«Отдельным окном» в мессенджере."_s;
    QTextStream(stderr) << text << Qt::endl;
    QMessageBox box(QMessageBox::Information, u"КВИЛМО-2"_s, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void openMessengerWindow(QWidget *screen, MessengerRights rights, const QString &email)
{
    // One args value goes into both the ticket and the command line, because claim compares the
    // two for equality.
    const MessengerArgs args{email, rights.canDeleteMessages, rights.canManageGroups};
    const QHash<QString, QString> ticket = MessengerHandoff::leave(args);
    const bool started =
        !ticket.isEmpty() && DetachedProcess::current().start(QCoreApplication::applicationFilePath(),
                                                              messengerArguments(args), ticket);
    if (!started) {
        // No process will claim the ticket now. When none was left the hash is empty, so discard
        // looks up an empty name and removes nothing.
        MessengerHandoff::discard(ticket);
        QToast::err(screen, u"Не удалось открыть отдельное окно."_s);
    }
}
