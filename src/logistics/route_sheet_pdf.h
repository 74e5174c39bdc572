#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One stop of the driver's route sheet.
struct RouteSheetStop
{
    bool pickup = true;
    QString company;
    QString address;
    QString contact;
    QString phone;
    QString orderNo;
    QString deadline; // printed as it is
    QString dept;
    qint64 taskNum = 0;
    bool done = false;
    QString setterName;
    QString comment;
};

// The route sheet of one day: A4 portrait, the start, one fixed-height block per stop with a tick box and a
// signature line, the finish, numbered feet. Fails with CutPdfException when no font can be loaded.
QByteArray routeSheetPdfBytes(const QString &base, const QString &date, const QString &operatorName,
                              const QList<RouteSheetStop> &stops, const QString &summary);

// The same, built on a worker.
QCoro::Task<QByteArray> buildRouteSheetPdf(QString base, QString date, QString operatorName,
                                           QList<RouteSheetStop> stops, QString summary);
