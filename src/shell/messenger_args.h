#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of the separate messenger window (a second process of the same executable).
struct MessengerArgs
{
    QString email; // trimmed, never empty
    bool mayDeleteMessages = false;
    bool mayManageGroups = false;
};

// Absent when the normal application is to start: no "--messenger", or no usable e-mail.
std::optional<MessengerArgs> parseMessengerArgs(const QStringList &arguments);

// The four arguments, in their order, that start the messenger window for these values.
QStringList messengerArguments(const MessengerArgs &args);
