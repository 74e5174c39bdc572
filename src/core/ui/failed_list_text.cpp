/*
 * Turns the kind of a failed read into the words shown to the user. failedListText and
 * failedListNote choose by kind, while the title, the form's text and the refresh message are
 * built from the note, so a change to its wording shows in all of them.
 */
#include "core/ui/failed_list_text.h"

#include "core/net/reply_failure.h"
#include "core/ui/screen_message.h"

using namespace Qt::StringLiterals;

QString failedListText(Api::FailureKind kind)
{
    switch (kind) {
    case Api::FailureKind::Refused:
        return u"Не удалось загрузить список.\nСервер ответил ошибкой."_s;
    case Api::FailureKind::Unreadable:
        return u"Не удалось загрузить список.\n"_s + QString::fromUtf8(Api::kUnreadable);
    case Api::FailureKind::NoAnswer:
    case Api::FailureKind::TimedOut:
        break;
    }
    // Reached by both kinds that break out of the switch, no answer and a timeout.
    return u"Не удалось загрузить список.\nПроверьте связь с сервером."_s;
}

QString failedListNote(Api::FailureKind kind)
{
    switch (kind) {
    case Api::FailureKind::Refused:
        return u"сервер ответил ошибкой"_s;
    case Api::FailureKind::Unreadable:
        return u"ответ сервера не удалось прочитать"_s;
    case Api::FailureKind::NoAnswer:
    case Api::FailureKind::TimedOut:
        break;
    }
    // The notes begin in lower case and have no full stop, because they are set after a colon and
    // the callers add the stop.
    return u"нет связи с сервером"_s;
}

QString failedReadTitle(Api::FailureKind kind)
{
    const QString note = failedListNote(kind);
    // Only the first letter changes: "нет связи с сервером" becomes "Нет связи с сервером".
    return note.left(1).toUpper() + note.mid(1);
}

QString failedChoicesText(Api::FailureKind kind)
{
    return u"Списки для выбора не загрузились: "_s + failedListNote(kind) + u'.';
}

QString failedRefreshText(Api::FailureKind kind)
{
    return u"Не удалось обновить: "_s + failedListNote(kind) + u'.';
}

void showRefreshFailed(QWidget *screen, Api::FailureKind kind)
{
    showMessage(screen, failedRefreshText(kind),
                {.placement = MessageBar::Placement::Floating,
                 .arrival = MessageLook::Arrival::ReplaceAll,
                 .time = MessageTime::kLonger});
}
