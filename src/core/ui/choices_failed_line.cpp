#include "core/ui/choices_failed_line.h"

#include "core/ui/failed_list_text.h"

#include <utility>

using namespace Qt::StringLiterals;

ChoicesFailedLine::ChoicesFailedLine(QWidget *parent)
    : ReadFailedLine(parent, u"choicesFailed"_s, u"choicesRetry"_s)
{
    connect(this, &ReadFailedLine::retryRequested, this, &ChoicesFailedLine::retry);
}

void ChoicesFailedLine::failed(const Api::Failure &failure, std::function<void()> readAgain)
{
    // Several lists can fail at once: "no connection" as soon as one brought no answer.
    if (m_again.isEmpty() || !failure.answered())
        m_kind = failure.kind;
    m_again << std::move(readAgain);
    say(failedChoicesText(m_kind));
}

void ChoicesFailedLine::retry()
{
    const QList<std::function<void()>> again = std::exchange(m_again, {});
    for (const auto &read : again)
        read();
}
