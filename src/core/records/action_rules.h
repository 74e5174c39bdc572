#pragma once

#include "core/net/answer_reader.h"
#include "core/net/reply_failure.h"

#include <QString>

// The two ways the production and chat operations word a failure.

// A refusal in the table's words, else in the operation's own sentence; no answer is told as no connection.
inline Api::ReadRule wordedAction(Api::RefusalTexts texts, QString otherwise)
{
    return {.refusal = Api::wordedBy(std::move(texts), std::move(otherwise)), .failure = Api::noAnswerText};
}

// Every failure, refused or lost, in the one sentence the operation's screen shows.
template <const char *sentence> QString oneSentence(const Api::Reply &)
{
    return QString::fromUtf8(sentence);
}
template <const char *sentence> Api::ReadRule oneSentenceRule()
{
    return {.refusal = Api::wordedBy({}, QString::fromUtf8(sentence)), .failure = oneSentence<sentence>};
}
