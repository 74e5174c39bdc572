#pragma once

#include "core/records/prod_item.h"

#include <QHash>
#include <QList>
#include <QString>

// How the production overviews (the report and the assembly area) group nodes and narrow projects by a
// search text. Pure.

// The items grouped by their project, each group in list order.
QHash<qint64, QList<ProdItem>> prodGroupByProject(const QList<ProdItem> &items);

// The report's search: the query (already trimmed and lower-cased) occurs in the project's number, name,
// machine, customer or city, or in a node's name, number or designation. An empty query matches all.
bool prodReportMatches(const ProdProject &project, const QList<ProdItem> &nodes, const QString &query);

// The assembly area's search text of a machine, lower-cased: its number, label, name, machine, customer and
// city, the assembly task's title and number when there is one, and each numbered node's designation and
// name.
QString prodAsmSearchText(const ProdProject &project, const ProdTask *task, const QList<ProdItem> &nodes);

// The search text as the overviews compare it: trimmed and lower-cased.
QString prodQueryOf(const QString &typed);
