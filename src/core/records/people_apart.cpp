/*
 * Counts the people by folded name first and words each one in a second pass, since the first of
 * two namesakes shows as such only once the whole list is counted.
 */
#include "core/records/people_apart.h"

#include <QHash>

using namespace Qt::StringLiterals;

QStringList namesTellingApart(const QList<ShownPerson> &people)
{
    const auto key = [](const ShownPerson &person) { return person.name.trimmed().toCaseFolded(); };
    QHash<QString, int> bearers;
    for (const ShownPerson &person : people) {
        if (!person.name.trimmed().isEmpty())
            ++bearers[key(person)];
    }
    QStringList shown;
    shown.reserve(people.size());
    // A repeated name without an e-mail stays bare.
    for (const ShownPerson &person : people) {
        if (person.name.trimmed().isEmpty())
            shown << person.email;
        else if (bearers.value(key(person)) > 1 && !person.email.isEmpty())
            shown << person.name + u" ("_s + person.email + u')';
        else
            shown << person.name;
    }
    return shown;
}
