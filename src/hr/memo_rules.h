#pragma once

#include "hr/memo_api.h"

#include <QString>

// What the user may do with one memo: decided from the list's rights and the memo's author, never from
// session rights, since the server runs the route.
struct MemoActions
{
    bool sign = false;   // "Подписать" and "Отклонить"
    bool edit = false;   // "Исправить"
    bool remove = false; // "Удалить"

    bool any() const { return sign || edit || remove; }
};

struct MemoRights
{
    QString actor;
    bool canSign = false;
    bool canDelete = false;
};

bool memoIsMine(const HrMemo &memo, const QString &actor);
// The action row shows when the memo waits for a signer who may sign, is the user's own returned one, or the
// user may delete any memo.
bool memoActionsVisible(const HrMemo &memo, const MemoRights &rights);
MemoActions memoActions(const HrMemo &memo, const MemoRights &rights);

// "dd.mm.yyyy" for a stored date that reads as one, the stored text unchanged otherwise.
QString memoShowDate(const QString &text);
// The card's sum line: the new rate from its day, or the signed amount.
QString memoSumText(const HrMemo &memo);
// The text and the warning of the deletion question.
QString memoDeleteText(const HrMemo &memo);
QString memoDeleteExtra(const HrMemo &memo);

// The form's first failing check ("" when the draft may go): employee, reason, then the rate and its day
// for a rate memo or the amount for the others.
QString memoFormCheck(const HrMemoDraft &draft);
bool memoIsRateKind(const QString &kind);
