#include "core/ui/failed_list_text.h"

#include "core/ui/screen_message.h"

using namespace Qt::StringLiterals;

QString failedListText(bool answered)
{
    return answered ? u"Не удалось загрузить список.\nСервер ответил ошибкой."_s
                    : u"Не удалось загрузить список.\nПроверьте связь с сервером."_s;
}

QString failedListNote(bool answered)
{
    return answered ? u"сервер ответил ошибкой"_s : u"нет связи с сервером"_s;
}

QString failedChoicesText(bool answered)
{
    return u"Списки для выбора не загрузились: "_s + failedListNote(answered) + u'.';
}

QString failedRefreshText(bool answered)
{
    return u"Не удалось обновить: "_s + failedListNote(answered) + u'.';
}

void showRefreshFailed(QWidget *screen, bool answered)
{
    showMessage(screen, failedRefreshText(answered),
                {.placement = MessageBar::Placement::Floating,
                 .arrival = MessageLook::Arrival::ReplaceAll,
                 .time = MessageTime::kLonger});
}
