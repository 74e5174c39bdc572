#pragma once

#include "production/prod_asm_node_lines.h"
#include "production/prod_node_part_rows.h"
#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QWidget>

// A small plant for the report and assembly tests: two machines, a node table with a sub-node and parts,
// a node without a table, a node whose table is empty, and a table project that must never be a card.
namespace OverviewFixture {

using namespace Qt::StringLiterals;

inline QJsonObject project(qint64 id, const QString &num, const QString &name, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"num"_s, num);
    extra.insert(u"name"_s, name);
    return extra;
}

inline QJsonObject node(qint64 id, qint64 projectId, const QString &nodeNum, const QString &name,
                        qint64 loadId, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"projectId"_s, projectId);
    extra.insert(u"kind"_s, u"node"_s);
    extra.insert(u"nodeNum"_s, nodeNum);
    extra.insert(u"name"_s, name);
    extra.insert(u"loadId"_s, loadId);
    return extra;
}

inline QJsonObject row(qint64 id, qint64 parentId, const QString &kind, const QString &name,
                       const QString &stages, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"projectId"_s, 3);
    extra.insert(u"parentId"_s, parentId);
    extra.insert(u"kind"_s, kind);
    extra.insert(u"name"_s, name);
    extra.insert(u"stages"_s, stages);
    return extra;
}

inline LocalServer::Answer items(const QJsonArray &list, bool ok = false)
{
    QJsonObject body{{u"items"_s, list}};
    if (ok)
        body.insert(u"ok"_s, true);
    return LocalServer::Answer::json(body);
}

inline QJsonArray projects()
{
    return {
        project(
            1, u"451"_s, u"Пресс"_s,
            {{u"machine"_s, u"ЛГС-3200"_s}, {u"customer"_s, u"ООО «Агромаш»"_s}, {u"city"_s, u"Курск"_s}}),
        project(2, QString(), u"Стол"_s, {{u"customer"_s, u"Зерно"_s}}),
        project(3, u"451.1"_s, u"Станина"_s, {{u"parentProjectId"_s, 1}, {u"nodeItemId"_s, 11}}),
        project(4, u"5"_s, u"Пусто"_s, {{u"parentProjectId"_s, 2}})};
}

inline QJsonArray nodes()
{
    return {node(11, 1, u"1"_s, u"Станина"_s, 3, {{u"subCount"_s, 2}, {u"subDone"_s, 0}}),
            node(12, 1, u"2"_s, u"Гидравлика"_s, 0), node(21, 2, u"5"_s, u"Опоры"_s, 4),
            node(31, 3, QString(), u"Рама"_s, 0, {{u"parentId"_s, 0}, {u"stages"_s, u"СВАРКА"_s}})};
}

inline QJsonArray table()
{
    return {row(31, 0, u"node"_s, u"Рама"_s, u"ЛАЗЕР;СВАРКА"_s, {{u"partCount"_s, 1}, {u"doneCount"_s, 0}}),
            row(32, 31, u"part"_s, u"Лонжерон"_s, u"ЛАЗЕР;СВАРКА"_s),
            row(33, 0, u"part"_s, u"Косынка"_s, u"ЛАЗЕР;СБОРКА"_s, {{u"pp"_s, u"3"_s}}),
            row(34, 0, u"buy"_s, u"Подшипник"_s, u"ПОДШИП"_s)};
}

// Whether a widget under root is shown as the user sees it: rows rebuilt a moment ago are shown by the event
// loop, rows replaced were hidden explicitly.
inline bool shownUnder(const QWidget *root, const QWidget *w)
{
    for (; w && w != root; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    return true;
}

// The texts of the named labels under root as the user sees them.
inline QStringList labelTexts(const QWidget *root, const QString &name)
{
    QStringList result;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        if (shownUnder(root, label))
            result << label->text();
    return result;
}

// The shown painted node-line views under root, in order.
inline QList<ProdAsmNodeLines *> nodeLineViews(const QWidget *root)
{
    QList<ProdAsmNodeLines *> result;
    for (ProdAsmNodeLines *view : root->findChildren<ProdAsmNodeLines *>())
        if (shownUnder(root, view))
            result << view;
    return result;
}

// The node heading lines under root as the user sees them, in order.
inline QList<ProdAsmNodeLine> nodeLines(const QWidget *root)
{
    QList<ProdAsmNodeLine> result;
    for (const ProdAsmNodeLines *view : nodeLineViews(root))
        result << view->lines();
    return result;
}

// The shown painted part-row views under root, in order.
inline QList<ProdNodePartRows *> partRows(const QWidget *root)
{
    QList<ProdNodePartRows *> result;
    for (ProdNodePartRows *rows : root->findChildren<ProdNodePartRows *>())
        if (shownUnder(root, rows))
            result << rows;
    return result;
}

// The names of the part rows under root as the user sees them.
inline QStringList partNames(const QWidget *root)
{
    QStringList result;
    for (const ProdNodePartRows *rows : partRows(root))
        for (const ProdItem &item : rows->items())
            result << item.name;
    return result;
}

inline void serve(LocalServer &server)
{
    server.on("GET", u"/prod/projects"_s, items(projects()));
    server.on("GET", u"/prod/nodes"_s, items(nodes()));
    server.on("GET", u"/prod/project/3"_s, items(table(), true));
    server.on("GET", u"/prod/project/4"_s, items({}, true));
    server.on("GET", u"/prod/tasks"_s, items({}));
}

} // namespace OverviewFixture
