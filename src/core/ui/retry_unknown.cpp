#include "core/ui/retry_unknown.h"

#include "core/ui/ask_question.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<Api::Flight>> takeFlight(QWidget *screen, Api::ActionKey key)
{
    const Api::Flights &flights = Api::Flights::instance();
    if (flights.underWay(key))
        co_return std::nullopt;
    if (flights.leftUnknown(key)) {
        QPointer self(screen);
        const bool again = co_await askQuestion(
            screen, u"Отправить ещё раз?"_s,
            u"Ответ на прошлую отправку не пришёл, и, возможно, она уже записана на сервере. "
            u"Отправленное ещё раз может записаться дважды."_s,
            u"Отправить ещё раз"_s);
        if (!self || !again)
            co_return std::nullopt;
    }
    co_return Api::Flight::take(std::move(key));
}
