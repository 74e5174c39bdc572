#pragma once

#include "service/service_api.h"

#include <QList>
#include <QString>

// The register's search: the query and the searched fields are compared in one normalised form.
namespace ServiceSearch {

// Lower case, "ё" as "е", every run of white space as one space, trimmed.
QString norm(const QString &text);

// A client with its searched texts normalised once per load, so a keystroke costs only the comparisons.
struct Entry
{
    ServiceClient client;
    QString name;
    QString legalName;
    QString city;
    QStringList machineNames;
    QStringList machineSerials;

    static Entry of(const ServiceClient &client);
};

struct Match
{
    QList<ServiceEquipment> eq; // the machines that match the query themselves
    bool matched = false;
};

// q is a normalised query; an empty one matches every client with no machine listed.
Match match(const Entry &entry, const QString &q);

// A stored month of manufacture as shown: 2024-05 as 05.2024, any other text as it stands.
QString shownYm(const QString &madeYm);

} // namespace ServiceSearch
