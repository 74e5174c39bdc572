/*
 * Decides what a user may do with a memo, words its sum and its deletion question, and checks a
 * draft before it is sent. These are plain functions without state: the row's visibility and its
 * buttons rest on the same tests of status, author and rights, so a change to one must be made in
 * the other.
 */
#include "hr/memo_rules.h"

#include "hr/hr_staff_api.h"
#include "shared/money.h"

using namespace Qt::StringLiterals;

bool memoIsMine(const HrMemo &memo, const QString &actor)
{
    return memo.createdBy.trimmed().toLower() == actor.trimmed().toLower();
}

bool memoActionsVisible(const HrMemo &memo, const MemoRights &rights)
{
    if (!memo.isDone() && !memo.isReturned() && rights.canSign)
        return true;
    if (memo.isReturned() && memoIsMine(memo, rights.actor))
        return true;
    return rights.canDelete;
}

MemoActions memoActions(const HrMemo &memo, const MemoRights &rights)
{
    if (!memoActionsVisible(memo, rights))
        return {};
    // An author without the right to delete still gets both edit and remove on a returned memo;
    // once it is no longer returned, both go.
    const bool ownReturned = memo.isReturned() && memoIsMine(memo, rights.actor);
    return MemoActions{.sign = !memo.isDone() && !memo.isReturned() && rights.canSign,
                       .edit = ownReturned,
                       .remove = rights.canDelete || ownReturned};
}

QString memoShowDate(const QString &text)
{
    return HrEmployee::parseDate(text) ? HrEmployee::showDate(text) : text;
}

QString memoSumText(const HrMemo &memo)
{
    if (memo.isRate())
        return moneyFull(memo.newRate) + u" ₽  с "_s + memoShowDate(memo.fromDate);
    return (memo.isDeduction() ? u"− "_s : u"+ "_s) + moneyFull(memo.amount) + u" ₽"_s;
}

QString memoDeleteText(const HrMemo &memo)
{
    if (memo.isRate())
        return memo.kindTitle() + u": "_s + memo.empFio + u", "_s + moneyFull(memo.newRate) + u" ₽ с "_s +
               memoShowDate(memo.fromDate) + u"."_s;
    return memo.kindTitle() + u": "_s + memo.empFio + u", "_s + moneyFull(memo.amount) + u" ₽."_s;
}

QString memoDeleteExtra(const HrMemo &memo)
{
    // Deleting an applied rate memo does not bring the old rate back, so that one case gets a
    // warning of its own.
    if (memo.isRate() && memo.isDone())
        return u"Записка исчезнет из системы полностью, вместе с подписями, но СТАВКА ОСТАНЕТСЯ ИЗМЕНЁННОЙ: "
               u"она "
               u"уже применена. Вернуть прежнюю можно новой запиской. В журнале действий останется запись об "
               u"удалении."_s;
    return u"Записка исчезнет из системы полностью, вместе с подписями. В журнале действий останется запись "
           u"об удалении."_s;
}

bool memoIsRateKind(const QString &kind)
{
    return kind == u"rate_up" || kind == u"rate_down";
}

QString memoFormCheck(const HrMemoDraft &draft)
{
    if (draft.empId <= 0)
        return u"Выберите сотрудника."_s;
    // Counted after trimming: "  ok  " is two characters and is refused.
    if (draft.reason.trimmed().size() < 3)
        return u"Напишите, за что."_s;
    if (memoIsRateKind(draft.kind)) {
        // The negated comparison also refuses a NaN, for which "<= 0" would be false and let the
        // draft through.
        if (!(parseMoney(draft.newRate) > 0))
            return u"Новая ставка набрана непонятно. Можно с пробелами и копейками: 350 или 87 500,50"_s;
        if (draft.fromDate.isEmpty())
            return u"Укажите дату, с которой действует новая ставка."_s;
        return {};
    }
    if (!(parseMoney(draft.amount) > 0))
        return u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s;
    return {};
}
