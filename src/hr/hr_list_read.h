#pragma once

#include "core/records/list_read.h"
#include "hr/hr_api.h"

#include <QList>
#include <QString>

#include <optional>

// A staff-side list: beside the failure's words it keeps the refusal code, which some screens answer with a
// text of their own (a section closed to the user reads differently from an outage).
template <typename Record> struct HrListRead : ListRead<Record>
{
    QString code; // the refusal code, or the unreadable answer's text, when failed ("" otherwise)

    // Marks the read failed with `failCode`, in the words `wordsOf` gives for it (none without it).
    void fail(const QString &failCode, QString (*wordsOf)(const QString &) = nullptr)
    {
        this->failed = true;
        code = failCode;
        this->error = wordsOf ? wordsOf(failCode) : QString();
    }

    // Takes the records of an answer that accepted; otherwise fails, with the refusal's code when the
    // outcome refuses, with the failure's own words when the exchange failed or the records did not read.
    // False when it failed.
    bool take(const ActionResult &outcome, std::optional<QList<Record>> records,
              QString (*wordsOf)(const QString &) = nullptr)
    {
        if (!outcome.ok)
            fail(HrApi::failureCode(outcome), wordsOf);
        else if (!records)
            fail(QString::fromUtf8(Api::kUnreadable), wordsOf);
        else
            this->items = std::move(*records);
        return !this->failed;
    }
};
