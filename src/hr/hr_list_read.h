#pragma once

#include "core/net/action_result.h"
#include "core/records/list_read.h"
#include "hr/hr_api.h"

#include <QList>
#include <QString>

#include <optional>

// A staff-side list as its answer reads: the records when the outcome accepted and they read; otherwise the
// failed read, in the words `wordsOf` gives the refusal's code or the failed exchange's own text (none
// without it, for a screen that words the failure itself).
template <typename Record>
ListRead<Record> hrListRead(const ActionResult &outcome, std::optional<QList<Record>> records,
                            ActionResult::Wording wordsOf = nullptr)
{
    if (outcome.ok && records)
        return {std::move(*records), false, {}};
    const QString code = outcome.ok ? QString::fromUtf8(Api::kUnreadable) : HrApi::failureCode(outcome);
    const auto read = failedRead<ListRead<Record>>(wordsOf ? wordsOf(code) : QString());
    return answeredWhen(read, outcome.reason != ActionResult::Reason::NoConnection);
}
