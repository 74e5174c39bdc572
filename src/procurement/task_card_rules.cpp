/*
 * Turns a DeskTask and the handlers set on a card into the words, colours, icon and menu entries
 * the card shows. The static helpers work from their arguments alone, while the menu reads the
 * card's own task and handlers. Times are milliseconds since the epoch, and a value below 1 means
 * no date.
 */
#include "procurement/task_card.h"

#include "core/ui/task_status_style.h"
#include "core/ui/theme.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

QString TaskCard::_statusLabel(const DeskTask &task)
{
    return taskStatusLabelUpper(task.status);
}

QColor TaskCard::_statusColor(const DeskTask &task)
{
    return taskStatusColor(task.status);
}

// Paid 250 of 1000 gives 0.25 and so 25; 1200 of 1000 is clamped to 100. Rounding takes 996 of
// 1000 to 100 as well, so 100 does not prove the invoice fully paid.
int TaskCard::_paidPercent(const DeskTask &task)
{
    // Against the invoice sum, not the sum to pay; comparisons are false for not-a-number, which reads as 0.
    if (!(task.summaScheta > 0) || !(task.paid > 0))
        return 0;
    const double share = std::clamp(task.paid / task.summaScheta, 0.0, 1.0);
    return int(std::round(share * 100));
}

bool TaskCard::_hasMoneyBlock(const DeskTask &task)
{
    return task.summaScheta > 0 || task.summaKOplate > 0 || task.paid > 0 || task.deliveryPercent >= 1 ||
           task.docsPercent >= 1 || !task.nomerScheta.trimmed().isEmpty();
}

QString TaskCard::_dateFull(qint64 ms)
{
    if (ms < 1)
        return {};
    // The day is taken in the local time zone: 22:30 UTC on 1 March reads 02.03 at UTC+3.
    return QDateTime::fromMSecsSinceEpoch(ms).date().toString(u"dd.MM.yyyy"_s);
}

bool TaskCard::_overdue(qint64 ms, const QDateTime &now)
{
    return ms >= 1 && ms < now.toMSecsSinceEpoch();
}

// Overdue goes by the millisecond, not the day: a deadline at 10:00 seen at 11:00 reads
// "просрочена" with today's date.
QString TaskCard::_deadlineText(qint64 ms, const QDateTime &now)
{
    if (ms < 1)
        return {};
    return (_overdue(ms, now) ? u"просрочена "_s : u"до "_s) + _dateFull(ms);
}

QColor TaskCard::_prioritetColor(const QString &prioritet)
{
    const QString lower = prioritet.toLower();
    if (lower.startsWith(u"срочн"))
        return Theme::kRose;
    if (lower.startsWith(u"планов"))
        return Theme::kSuccess;
    return Theme::kTextSecondary;
}

// The match is exact, case included; a name not in the table gets the label icon.
ListIcon TaskCard::_zakazchikIcon(const QString &zakazchik)
{
    static const QHash<QString, ListIcon> icons{
        {u"СварУ"_s, ListIcon::flame},  {u"СборУ"_s, ListIcon::tools}, {u"УМО"_s, ListIcon::gear},
        {u"УТО"_s, ListIcon::lamp},     {u"АСУП"_s, ListIcon::bolt},   {u"Офис"_s, ListIcon::building},
        {u"Сервис"_s, ListIcon::wrench}};
    return icons.value(zakazchik, ListIcon::label);
}

QString TaskCard::docsEntryText(qint64 docsCount, qint64 docsPercent)
{
    if (docsCount < 1)
        return u"Документы — внести"_s;
    return u"Документы (%1) · %2%"_s.arg(docsCount).arg(docsPercent);
}

bool TaskCard::_hasMenu() const
{
    return !menuEntries().isEmpty();
}

QList<TaskCard::MenuEntry> TaskCard::menuEntries() const
{
    const bool cancelled = m_task.isCancelled();
    QList<MenuEntry> entries;
    if (m_actions.onDelivery && !cancelled)
        entries.append({u"delivery"_s, u"Отметить приход товара"_s});
    if (m_actions.onDocs && !cancelled)
        entries.append({u"docs"_s, docsEntryText(m_task.docsCount, m_task.docsPercent)});
    // From here on the cancelled state is not looked at: whoever sets the handlers picks which
    // entries apply.
    if (m_actions.onCancel)
        entries.append({u"cancel"_s, u"Отменить задачу"_s});
    if (m_actions.onUncancel)
        entries.append({u"uncancel"_s, u"Вернуть из отмены"_s});
    if (m_actions.onDelete)
        entries.append({u"delete"_s, u"Удалить задачу"_s});
    return entries;
}
