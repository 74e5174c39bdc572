#pragma once

#include "core/net/action.h"
#include "core/net/api_json.h"
#include "core/net/result.h"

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

// A client saved: its id, and whether a new name was carried into the tasks that name it.
struct ServiceSaved
{
    qint64 id = 0;
    bool renamed = false;
    int tasksMoved = 0;
};

// A client deleted, or, not yet confirmed, the server's question: tasks still name it as their project.
struct ServiceDeleted
{
    bool inUse = false;
    int total = 0;
};

// The service department's operations. None throws; a failure carries a ready Russian text, an exchange
// without an answer told as no connection.
namespace ServiceApi {

QCoro::Task<Api::Result<QList<ServiceClient>>> list(QString email);
// draft.id 0 creates a new client; the texts are sent exactly as given.
QCoro::Task<Api::Result<ServiceSaved>> save(Api::Flight &flight, QString email, ServiceClient draft);
// `delete` is a keyword. The refusal "in_use" of a deletion not yet confirmed is the question (`inUse`).
QCoro::Task<Api::Result<ServiceDeleted>> deleteClient(Api::Flight &flight, QString email, qint64 id,
                                                      bool confirm = false);
// The reads that settle a change sent without an answer: the register holds the client (by its id, or a new
// one by its name) with every field sent; the register no longer holds the client.
Api::DoneLook savedLook(QString email, ServiceClient draft);
Api::DoneLook goneLook(QString email, qint64 id);
QString errorText(const QString &code);

} // namespace ServiceApi
