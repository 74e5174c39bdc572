#pragma once

#include "core/records/dict_records.h"

#include <QList>
#include <QString>

// Lower case with "ё" read as "е": how the editors' searches compare texts.
QString searchFold(const QString &text);

// The entries a search shows, as positions in the server's order. A search of only spaces shows all; any
// other is taken as typed (a trailing space counts): it matches a name or a full name that contains it, or,
// when it holds digits, an INN that contains those digits in that order.
class DictSearch
{
public:
    explicit DictSearch(const QList<DictItem> &entries);

    QList<int> visible(const QString &search) const;

private:
    struct Key
    {
        QString name;
        QString fullName;
        QString inn;
    };
    QList<Key> m_keys;
};

// The project numbers a search shows on one tab, as positions in the server's order: the search, when not
// only spaces, is taken as typed and matched against the label.
class ProektSearch
{
public:
    explicit ProektSearch(const QList<ProektItem> &entries);

    QList<int> visible(bool clients, const QString &search) const;

private:
    QList<QString> m_labels;
    QList<bool> m_clients;
};
