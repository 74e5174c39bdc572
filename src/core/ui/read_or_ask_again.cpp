/*
 * Puts a failed read to the person as a question, and the answer decides whether readOrAskAgain
 * loops once more.
 */
#include "core/ui/read_or_ask_again.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> askReadAgain(QWidget *screen, QString heading, Api::Failure failure)
{
    co_return co_await askQuestion(screen, heading, failure.words, u"Повторить"_s, u"Закрыть"_s);
}
