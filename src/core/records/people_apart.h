#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One person of a list as a list shows them.
struct ShownPerson
{
    QString name;
    QString email;
};

// The names a list of people shows, in its order: each person's name (the e-mail when it is empty), and when
// another person of the list bears the same name (compared trimmed, ignoring case), the e-mail after it in
// brackets, so that two «Сергей Ковалёв» can be told apart.
QStringList namesTellingApart(const QList<ShownPerson> &people);
