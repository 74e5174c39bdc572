#pragma once

#include "messenger/messenger_screen.h"
#include "shell/messenger_args.h"

#include <QCoro/QCoroTask>

class QWidget;

// Sets this process up as the separate messenger window and shows it once the avatar versions and the display
// name have loaded (or failed to).
QCoro::Task<> runMessengerWindow(MessengerArgs args);

// Tells whoever started the messenger window by hand that it opens from the logged-in program, and waits
// until they have read it.
void refuseMessengerWindow();

// Starts the separate messenger window as a detached second process of this executable.
void openMessengerWindow(QWidget *screen, MessengerRights rights, const QString &email);
