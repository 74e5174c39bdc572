#include "hr/hr_tab_write_queue.h"

#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroSignal>

HrTabWriteQueue::HrTabWriteQueue(QString actorEmail) : m_email(std::move(actorEmail)) {}

QCoro::Task<Api::Result<>> HrTabWriteQueue::write(Api::Flight &flight, QString dept, HrTabDayEdit edit)
{
    const quint64 ticket = m_next++;
    while (ticket != m_serving)
        co_await qCoro(this, &HrTabWriteQueue::advanced);
    const Api::Result<> answer = co_await TabApi::setDay(flight, m_email, dept, edit);
    ++m_serving;
    emit advanced();
    dropWhenIdle();
    co_return answer;
}

void HrTabWriteQueue::release()
{
    // Nothing under way: gone at once, since the event loop that would check later may already have ended
    // (the application closing with the screen open).
    if (isIdle()) {
        delete this;
        return;
    }
    m_released = true;
    dropWhenIdle();
}

void HrTabWriteQueue::dropWhenIdle()
{
    // Checked from the event loop: a caller resumed by the last answer may still make a further write.
    QTimer::singleShot(0, [self = QPointer(this)] {
        if (self && self->m_released && self->isIdle())
            delete self.data();
    });
}
