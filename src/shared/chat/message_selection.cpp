/*
 * Keeps the marked ids beside a separate on/off flag, since a selection may be on with nothing
 * marked.
 */
#include "shared/chat/message_selection.h"

#include "core/ui/toast.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

void MessageSelection::start(qint64 id)
{
    m_active = true;
    m_ids.insert(id);
}

void MessageSelection::toggle(qint64 id)
{
    // remove() returns false for an id not in the set, which is then the one to mark.
    if (!m_ids.remove(id))
        m_ids.insert(id);
    if (m_ids.isEmpty() && m_emptied == Emptied::ends)
        m_active = false;
}

void MessageSelection::end()
{
    m_active = false;
    m_ids.clear();
}

void MessageSelection::copy(QWidget *context, const QString &lines, qsizetype count)
{
    QGuiApplication::clipboard()->setText(lines);
    QToast::ok(context, u"Скопировано сообщений: %1"_s.arg(count));
    end();
}
