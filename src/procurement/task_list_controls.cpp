/*
 * Adds a search button and then a refresh button to a title bar, handing back the search button so
 * that the caller can go on working with it.
 */
#include "procurement/task_list_controls.h"

#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "shared/task_list_icons.h"
#include "tasks/task_search_button.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

TaskSearchButton *addTaskListControls(ScreenTitleBar *bar, std::function<void()> toggleSearch,
                                      std::function<void()> refresh)
{
    auto *search = new TaskSearchButton(false, 0, std::move(toggleSearch));
    bar->addControl(search);
    auto *reload = new QToolButton;
    reload->setObjectName(u"refresh"_s);
    reload->setToolTip(u"Обновить"_s);
    reload->setAutoRaise(true);
    reload->setIcon(QIcon(listPixmap(ListIcon::refresh, Theme::kText, 18)));
    // The bar is the context, so the connection ends with it. The callback is called unchecked and
    // must be set.
    QObject::connect(reload, &QToolButton::clicked, bar, [refresh = std::move(refresh)] { refresh(); });
    bar->addControl(reload);
    return search;
}
