#pragma once

#include "hr/memo_api.h"

#include <QHash>
#include <QStringList>

// The texts of a memo that the memos search looks through, lower-cased once so that a keystroke over a long
// list is a pass of substring checks: the employee, department, reason, kind, status, both sums as they are
// shown, and the author's display name.
//
// One of these serves the memos of a whole list: kinds, statuses, departments, people, authors and sums
// recur from memo to memo, so each distinct text is lower-cased or written once and its copies share it.
class MemoSearchTexts
{
public:
    QStringList of(const HrMemo &memo);

private:
    const QString &lower(const QString &text);
    const QString &money(double amount);

    QHash<QString, QString> m_lower;
    // By the amount's bits, so that -0 and 0 stay apart as moneyFull sees them.
    QHash<quint64, QString> m_money;
};

// The query trimmed and lower-cased; an empty query matches every memo.
QString memoSearchNeedle(const QString &query);
bool memoMatches(const QStringList &texts, const QString &needle);
