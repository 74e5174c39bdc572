#pragma once

#include <QObject>

// An integer that tells its listeners when it changes. The realtime bus keeps its revision counters and the
// unread total in these; screens connect to changed() while they are open.
class ObservableInt : public QObject
{
    Q_OBJECT

public:
    int value() const { return m_value; }
    // A revision moved on: listeners always hear about it.
    void bump()
    {
        ++m_value;
        Q_EMIT changed(m_value);
    }
    void set(int value)
    {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT changed(m_value);
    }

Q_SIGNALS:
    void changed(int value);

private:
    int m_value = 0;
};
