#pragma once

#include "hr/hr_tab_api.h"

#include <QObject>

#include <QCoro/QCoroTask>

// Day writes of one screen, sent strictly one after another in the order they were made, so two quick edits
// of a cell reach the server in that order and the later value stays. It has no parent: writes already made
// are still sent after the screen closes, and the queue removes itself once the last one is answered.
class HrTabWriteQueue : public QObject
{
    Q_OBJECT

public:
    explicit HrTabWriteQueue(QString actorEmail);

    // Waits for the writes made before, then sends this one; gives what its answer said.
    QCoro::Task<Api::Result<>> write(Api::Flight &flight, QString dept, HrTabDayEdit edit);
    bool isIdle() const { return m_serving == m_next; }
    // The owner is going: delete once idle.
    void release();

Q_SIGNALS:
    void advanced();

private:
    void dropWhenIdle();

    const QString m_email;
    quint64 m_next = 0;
    quint64 m_serving = 0;
    bool m_released = false;
};
