#pragma once

#include <QByteArray>

#include <optional>

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What a chat does with local files dragged over its area.
struct FileDropHandlers
{
    std::function<void(bool over)> over;                   // a drag carrying files came in or went away
    std::function<void(const QStringList &paths)> dropped; // the local files dropped, in the order given
};

// Lets the area take files dropped from the desktop. The handling belongs to the area, not to the chat: a
// chat may move between areas as its screen's layout changes, and either may go first.
void acceptFileDrops(QWidget *area, FileDropHandlers handlers);

// The name a dropped file goes up under: the last part of its path, a backslash counting as a slash.
QString droppedFileName(const QString &path);

// A dropped file's bytes, or nothing after telling on context why it cannot go: a folder, a file that cannot
// be read, or one above limit (then tooLarge is the message).
std::optional<QByteArray> readDroppedFile(QWidget *context, const QString &path, qint64 limit,
                                          const QString &tooLarge);
