#pragma once

#include "hr/memo_api.h"

#include <QStringList>

// The texts of a memo that the memos search looks through, lower-cased once so that a keystroke over a long
// list is a pass of substring checks: the employee, department, reason, kind, status, both sums as they are
// shown, and the author's display name.
QStringList memoSearchTexts(const HrMemo &memo);

// The query trimmed and lower-cased; an empty query matches every memo.
QString memoSearchNeedle(const QString &query);
bool memoMatches(const QStringList &texts, const QString &needle);
