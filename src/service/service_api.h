#pragma once

#include "core/net/action_result.h"
#include "core/net/api_json.h"
#include "core/records/list_read.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One installed machine of a service client.
struct ServiceEquipment
{
    QString name;
    QString serial;
    QString madeYm; // yyyy-mm when well formed; any other text from the server is kept as it is

    static ServiceEquipment fromJson(const QJsonObject &json);
    Api::JsonBody toJson() const; // keys in the order the server documents
};

// One client's dossier as the register lists it, and as the card sends it back.
struct ServiceClient
{
    qint64 id = 0;
    QString name; // also the client's entry in the projects dictionary
    QString legalName;
    QString inn;
    QString phone;
    QString email;
    QString lpr;
    QString city;
    QList<ServiceEquipment> equipment;

    static ServiceClient fromJson(const QJsonObject &json);
};

struct ServiceSaveResult : ActionResult
{
    qint64 id = 0;
    bool renamed = false;
    int tasksMoved = 0;
};

struct ServiceDeleteResult : ActionResult
{
    bool inUse = false; // refused because tasks still name the client as their project
    int total = 0;
};

// The service department's operations. None throws; each answers its result record with a ready Russian text.
namespace ServiceApi {

QCoro::Task<ListRead<ServiceClient>> list(QString email);
// draft.id 0 creates a new client; the texts are sent exactly as given.
QCoro::Task<ServiceSaveResult> save(QString email, ServiceClient draft);
// `delete` is a keyword.
QCoro::Task<ServiceDeleteResult> deleteClient(QString email, qint64 id, bool confirm = false);
QString errorText(const QString &code);

} // namespace ServiceApi
