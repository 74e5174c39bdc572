#pragma once

#include <QSet>
#include <QString>

class QWidget;

// The messages a chat's user has marked to copy: "Выделить" starts it with one message, a tap marks or
// unmarks another, "Копировать" puts their lines on the clipboard and ends it, "Отмена" ends it.
class MessageSelection
{
public:
    // Whether unmarking the last message ends the selection or leaves it on, empty.
    enum class Emptied { staysOn, ends };

    explicit MessageSelection(Emptied emptied) : m_emptied(emptied) {}

    bool active() const { return m_active; }
    const QSet<qint64> &ids() const { return m_ids; }
    bool marked(qint64 id) const { return m_active && m_ids.contains(id); }

    void start(qint64 id);
    void toggle(qint64 id);
    void end();
    // The lines of count messages to the clipboard, "Скопировано сообщений: n" on context, and the end.
    void copy(QWidget *context, const QString &lines, qsizetype count);

private:
    Emptied m_emptied;
    bool m_active = false;
    QSet<qint64> m_ids;
};
