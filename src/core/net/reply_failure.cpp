/*
 * Chooses the user's wording for a reply without a usable answer. The three functions differ in
 * how far they trust the reply's own error text over the fixed messages.
 */
#include "core/net/reply_failure.h"

#include "core/net/api_base.h"

namespace Api {

QString failureText(const Reply &reply)
{
    if (reply.timedOut)
        return reply.transportError;
    return QString::fromUtf8(reply.completed ? kUnreadable : kNoConnection);
}

QString transportText(const Reply &reply)
{
    if (reply.completed)
        return QString::fromUtf8(kMalformed);
    return reply.transportError.isEmpty() ? QString::fromUtf8(kNoConnection) : reply.transportError;
}

QString noAnswerText(const Reply &reply)
{
    return QString::fromUtf8(reply.completed ? kUnreadable : kNoConnection);
}

} // namespace Api
