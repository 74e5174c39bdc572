#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Reference data that forms and search fields across the program offer as choices.

// One entry of a server dictionary (suppliers, payers, positions, ...).
struct DictItem
{
    qint64 id = 0;
    QString name;
    QString inn;      // suppliers and payers
    QString fullName; // the full legal name, where the dictionary keeps one

    static DictItem fromJson(const QJsonObject &json);
};

// A user that can be chosen as a task assignee or a chat member. The id is text on the wire.
struct Employee
{
    QString id;
    QString name;
    QString email;

    static Employee fromJson(const QJsonObject &json);
};

// One project number of the project list.
struct ProektItem
{
    qint64 id = 0;
    QString num;
    QString subtype;   // the server's codes: "osnova", "dorabotka", "spec" (special project) or "client"
    QString typeLabel; // the server's Russian name of the subtype
    QString label;     // how pickers show the project
    qint64 parentId = 0;
    QString parentNum;
    bool parentLost = false; // the parent project no longer exists

    bool isClient() const;
    bool isSpec() const;

    static ProektItem fromJson(const QJsonObject &json);
};

// The option lists of the task forms and the search fields.
struct SearchDicts
{
    QStringList zakazchiki;
    QStringList postavshchiki;
    QStringList prioritety;
    QStringList proekty;
    QStringList employeeNames;
    QStringList currencyCodes;
    QStringList payers;
    QStringList specProekty;

    // What a search panel can offer before the server has answered: the currencies only.
    static SearchDicts localOnly();
    // The options of a form or search field by its key; an unknown key has none.
    QStringList forField(const QString &key) const;
};
