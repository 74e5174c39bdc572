#pragma once

#include "finance/cash_records.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// An answer of a cash operation: the server's object as sent, or {ok: false, error: <failure text>} when the
// request itself failed (no answer, time-out, no JSON object).
struct CashReply
{
    QJsonObject map;
    bool requestFailed = false;

    bool ok() const;
    // The text form of `error`, empty when missing.
    QString error() const;
};

// The cash desk's server operations. Each names the actor first, sends one request with a 25 s time-out,
// never retries and never fails to its caller; the HTTP status is not looked at, `ok` true is success.
namespace CashApi {

QCoro::Task<CashState> state(QString actor, QString from, QString to);
QCoro::Task<CashReply> sheet(QString actor, qint64 sheetId);
QCoro::Task<CashReply> sheetOpen(QString actor, int year, int month);
// `amount` is what the user typed; it travels as the amount the signed sheet showed (see cash_api.cpp).
QCoro::Task<CashReply> add(QString actor, QString amount, qint64 empId, QString kind, QString reason,
                           QByteArray signPng, qint64 sheetId = 0, qint64 receiverId = 0);

QCoro::Task<CashReply> salary(QString actor, qint64 sheetId);
QCoro::Task<CashReply> salaryDetail(QString actor, qint64 sheetId, qint64 empId);
QCoro::Task<CashReply> salaryClose(QString actor, qint64 sheetId, qint64 empId, bool reopen = false);
QCoro::Task<CashReply> salaryReject(QString actor, int year, int month, QString reason,
                                    bool wipePaid = false);

// The address of an operation's stored signature picture.
QString signUrl(const QString &actor, qint64 opId);
// The signature picture, or nothing when it cannot be had as an image within 25 s.
QCoro::Task<std::optional<QImage>> signImage(QString actor, qint64 opId);

// The sentence shown for a server error code (codes compared exactly).
QString errorText(const QString &code);
// The sentence of a failed load: a request that reached no server says so, a refusal says its code's
// sentence, and a code the table does not know says that the data did not load.
QString loadErrorText(const QString &code, bool requestFailed);

} // namespace CashApi
