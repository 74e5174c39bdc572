#include "core/ui/failed_list_text.h"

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
