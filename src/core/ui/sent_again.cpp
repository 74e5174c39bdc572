/*
 * Keeps one set, shared by the whole program, of the keys sent again after the question; it is
 * written when a flight is taken and read when a refusal is worded.
 */
#include "core/ui/sent_again.h"

#include "core/net/action_catalogue.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QSet<Api::ActionKey> &sentAgain()
{
    static QSet<Api::ActionKey> keys;
    return keys;
}

} // namespace

void noteSentAgain(const Api::ActionKey &key, bool asked)
{
    if (asked)
        sentAgain().insert(key);
    else
        sentAgain().remove(key);
}

QString refusalWords(const Api::ActionKey &key, const Api::Failure &failure)
{
    // remove both tells whether the key was noted and forgets it, so the added sentence is said
    // once; it runs first, so a refusal without words drops the note too.
    if (!sentAgain().remove(key) || failure.words.isEmpty())
        return failure.words;
    const Api::ActionKind *kind = Api::actionKind(key.action);
    // An action missing from the catalogue, or listed with no place to look, gets the general
    // phrase.
    const QString where = kind && !kind->lookAt.isEmpty() ? kind->lookAt : u"в списке"_s;
    return failure.words +
           u" Ответ на прошлую отправку не пришёл, и она могла уже пройти: посмотрите %1."_s.arg(where);
}
