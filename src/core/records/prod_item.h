#pragma once

#include <QJsonObject>
#include <QString>

// A production item (a part or node of a project tree), with the fields the parts-registry print reads.
struct ProdItem
{
    QString pp;
    QString name;
    QString designation;
    double qty = 0;
    QString unit;
    QString material;
    QString thickness;
    qint64 dxfId = 0; // the part's DXF drawing; 0 when it has none

    static ProdItem fromJson(const QJsonObject &json);
};
