/*
 * Gives the procurement boards their empty column and handles a task leaving them: a selection on
 * that task is cleared first, then the lists load again.
 */
#include "procurement/task_board_screen.h"

#include "procurement/task_side_panels.h"

#include <QVBoxLayout>

TaskBoardScreen::TaskBoardScreen(const QString &objectName, const QString &email, bool mayDeleteMessages,
                                 bool mayDeleteTasks, bool superAdmin, QWidget *parent)
    : QWidget(parent), email(email), mayDeleteMessages(mayDeleteMessages), mayDeleteTasks(mayDeleteTasks),
      superAdmin(superAdmin)
{
    setObjectName(objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

TaskBoardScreen::~TaskBoardScreen() = default;

void TaskBoardScreen::dropTask(qint64 taskId)
{
    if (m_selectedId == taskId)
        select(0);
    _load();
}

QVBoxLayout *TaskBoardScreen::boardColumn() const
{
    // The cast is unchecked and rests on the constructor having installed a QVBoxLayout, so no
    // subclass may replace the layout.
    return static_cast<QVBoxLayout *>(layout());
}
