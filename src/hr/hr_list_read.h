#pragma once

#include "core/records/list_read.h"

#include <QString>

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
};
