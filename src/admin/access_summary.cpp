/*
 * Turns the flags and names held in user records into short Russian texts. A right with a label of
 * its own is a row in a table of member pointers, and its place there decides its place in the
 * text. Where a managing right outranks a viewing one, the label is chosen by hand between the
 * table passes. Nothing is stored, so a text is as fresh as the record passed in.
 */
#include "admin/access_summary.h"

#include "core/records/app_user.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The member pointer is applied straight to an AppUser, which works as long as that type carries
// the flags of RightFlags itself.
struct SummaryLabel
{
    bool RightFlags::*field;
    const char16_t *label;
};

// In the order of the summary; the cash and logistics pairs are told apart below.
constexpr SummaryLabel kBefore[] = {
    {&RightFlags::canViewSupply, u"СНАБЖЕНИЕ"},
    {&RightFlags::canManageSupply, u"план оплат"},
    {&RightFlags::canCreateTask, u"отдел снабжения"},
    {&RightFlags::canManageDelivery, u"поставки"},
    {&RightFlags::canViewPot, u"балансы"},
    {&RightFlags::canViewReports, u"отчёты"},
    {&RightFlags::canViewBuh, u"бухгалтерия"},
    {&RightFlags::canViewProd, u"ПРОИЗВОДСТВО"},
    {&RightFlags::canManageProd, u"запуск проекта"},
    {&RightFlags::canViewFinance, u"ФИНАНСЫ"},
    {&RightFlags::canManageFinance, u"согласование"},
    {&RightFlags::canManagePayments, u"оплаты"},
    {&RightFlags::canViewCost, u"себестоимость"},
    {&RightFlags::canViewSettings, u"НАСТРОЙКИ"},
    {&RightFlags::canManageAccess, u"доступы"},
    {&RightFlags::canManageGroups, u"группы"},
    {&RightFlags::canEditAny, u"РЕДАКТИРОВАНИЕ ЗАДАЧ"},
    {&RightFlags::canViewHr, u"КАДРЫ"},
    {&RightFlags::canViewHrPay, u"ОПЛАТА ТРУДА"},
    {&RightFlags::canHrHire, u"ПРИЁМ: ЗАЯВКА"},
    {&RightFlags::canHrApprove, u"ПРИЁМ: СОГЛАСОВАНИЕ"},
    {&RightFlags::canHrOfficial, u"ПРИЁМ: 1С"},
    {&RightFlags::canHrSkud, u"ПРИЁМ: СКУД"},
    {&RightFlags::canHrExec, u"ПОДПИСЬ: ИСП. ДИРЕКТОР"},
    {&RightFlags::canHrGen, u"ПОДПИСЬ: ГЕН. ДИРЕКТОР"},
    {&RightFlags::canHrMemo, u"СЛУЖЕБНЫЕ ЗАПИСКИ"},
};

// Kept apart from kBefore because the cash label has to come out between the two tables.
constexpr SummaryLabel kTimeSheet[] = {
    {&RightFlags::canHrTab, u"ТАБЕЛЬ"},
    {&RightFlags::canHrTabCheck, u"ТАБЕЛЬ: ПРОВЕРКА"},
    {&RightFlags::canHrTabProd, u"ТАБЕЛЬ: ПРОИЗВОДСТВО"},
    {&RightFlags::canHrTabDir, u"ТАБЕЛЬ: ДИРЕКТОР"},
    {&RightFlags::canViewService, u"СЕРВИС"},
};

// The table is a template parameter, so arrays of different lengths fit and the loop still knows
// where each one ends.
void addLabels(QStringList &labels, const AppUser &user, const auto &table)
{
    for (const SummaryLabel &entry : table) {
        if (user.*entry.field)
            labels << QString::fromUtf16(entry.label);
    }
}

} // namespace

QString rightsSummary(const AppUser &user)
{
    QStringList labels;
    if (user.allowed)
        labels << u"вход"_s;
    addLabels(labels, user, kBefore);
    // Managing hides viewing: a user with both flags gets "КАССА: ВЕДЕНИЕ" alone. The logistics
    // pair below works the same way.
    if (user.canCashManage)
        labels << u"КАССА: ВЕДЕНИЕ"_s;
    else if (user.canCashView)
        labels << u"КАССА: ПРОСМОТР"_s;
    addLabels(labels, user, kTimeSheet);
    if (user.canLogistics)
        labels << u"ЛОГИСТ"_s;
    else if (user.canLogisticsView)
        labels << u"ЛОГИСТИКА: ПРОСМОТР"_s;
    if (!user.unread.isEmpty())
        labels << u"не прочитано прав: %1"_s.arg(user.unread.size());
    // With login, cash viewing and two unread flags this gives "вход · КАССА: ПРОСМОТР · не
    // прочитано прав: 2".
    return labels.isEmpty() ? u"нет доступа"_s : labels.join(u" · "_s);
}

QString loginSummary(const QList<std::shared_ptr<AppUser>> &users)
{
    qsizetype allowed = 0;
    qsizetype unread = 0;
    for (const auto &user : users) {
        allowed += user->allowed ? 1 : 0;
        // Counted apart from the line above: a user whose login flag did not read still belongs to
        // the total.
        unread += user->flagRead(u"allowed"_s) ? 0 : 1;
    }
    QString text = u"Разрешён вход: %1 из %2"_s.arg(allowed).arg(users.size());
    if (unread > 0)
        text += u" (не прочитано: %1)"_s.arg(unread);
    return text;
}

QString shownUserName(const AppUser &user)
{
    QStringList parts;
    // Trimming comes before the test, so a part made of spaces is dropped and leaves no stray
    // separator.
    for (const QString &part : {user.lastName.trimmed(), user.firstName.trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    if (!parts.isEmpty())
        return parts.join(u' ');
    return user.realName.isEmpty() ? u"—"_s : user.realName;
}
