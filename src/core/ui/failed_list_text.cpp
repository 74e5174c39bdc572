#include "core/ui/failed_list_text.h"

using namespace Qt::StringLiterals;

QString failedListText()
{
    return u"Не удалось загрузить список.\nПроверьте связь с сервером."_s;
}
