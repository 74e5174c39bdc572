#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/records/task_detail_records.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// The figures of the question the server asks when documents would exceed the invoice.
struct OverSchet
{
    double schet = 0;
    double already = 0;
    double adding = 0;
    double willBe = 0;
    double over = 0;

    static OverSchet fromJson(const QJsonObject &json);
};

// The closing documents of one task as every documents operation answers them.
struct DocsState
{
    QList<SupplyDoc> docs;
    double summaScheta = 0;
    double docsSum = 0;
    int docsPercent = 0;
    bool docsFull = false;
    // Only an add or edit that the server held back to ask first has it: nothing was saved, and the rest is
    // empty.
    std::optional<OverSchet> overSchet;

    // Nothing when `docs` is not a list of objects: such an answer is unreadable as a whole.
    static std::optional<DocsState> fromJson(const QJsonObject &json);
};

// The Russian label of a document kind code; an unknown code stands for itself.
QString docKindLabel(const QString &code);
// dd.mm.yyyy of the local day, "—" for a time below 1.
QString docDate(qint64 ms);
// The kind codes in the order every kind choice lists them.
QStringList docKindCodes();

namespace ApiClient {

QCoro::Task<Api::Result<DocsState>> taskDocs(qint64 taskId);
// `summa` in the wire form ("2536.50"); `docDate` the day's local midnight in milliseconds.
// The record every action on a task's documents is kept under in the register of actions out.
QString taskDocsRecord(qint64 taskId);

// `summa` in the wire form ("2536.50"); `docDate` the day's local midnight in milliseconds.
// Keys: {"task.doc-add" | "task.doc-edit" | "task.doc-delete" | "task.docs-full", taskDocsRecord}.
QCoro::Task<Api::Result<DocsState>> addTaskDoc(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                               qint64 docDate, QString kind, QString number, QString summa,
                                               bool confirmOverSchet = false);
QCoro::Task<Api::Result<DocsState>> editTaskDoc(Api::Flight &flight, qint64 docId, QString actorEmail,
                                                qint64 docDate, QString kind, QString number, QString summa,
                                                bool confirmOverSchet = false);
QCoro::Task<Api::Result<DocsState>> deleteTaskDoc(Api::Flight &flight, qint64 docId, qint64 taskId,
                                                  QString actorEmail);
QCoro::Task<Api::Result<DocsState>> setDocsFull(Api::Flight &flight, qint64 taskId, bool value,
                                                QString actorEmail);

// The checks of a documents action whose answer never came: the documents read again, and whether they show
// it done. A document added or edited shows with its kind, number and date.
Api::DoneLook taskDocsShow(qint64 taskId, std::function<bool(const DocsState &)> shows);
Api::DoneLook taskDocHeld(qint64 taskId, qint64 docId, QString kind, QString number, qint64 docDate);
Api::DoneLook taskDocGone(qint64 taskId, qint64 docId);
Api::DoneLook taskDocsFull(qint64 taskId, bool value);

// The Russian text of a documents error code.
QString docsError(const QString &code);

} // namespace ApiClient
