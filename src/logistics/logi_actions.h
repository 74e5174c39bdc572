#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "logistics/logi_api.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The logistics actions as the register of actions holds them: what each is about, the read of the day that
// shows it done when no answer came, and what it came to.
namespace LogiActions {

// A request is told apart before it has an id by its task, or without one by what the dialog sends and who
// sends it.
Api::ActionKey createKey(const QString &actor, const LogiFields &fields);
// An action about one request (its "logi.*" name): no two of the same are out for it at once.
Api::ActionKey requestKey(const QString &action, qint64 id);
// The route of one day, saved whole.
Api::ActionKey routeKey(const QString &date);
Api::ActionKey baseKey();
// Whether any action about the request is out.
bool requestUnderWay(qint64 id);
// Whether the task's request is being sent.
bool taskSendUnderWay(qint64 taskId);

// Reads of the day (the pool, and the route of `date`) that show an action done.
Api::DoneLook createdLook(QString actor, LogiFields fields);
Api::DoneLook updatedLook(QString actor, qint64 id, QString date, LogiFields fields);
Api::DoneLook cancelledLook(QString actor, qint64 id, QString date);
// The task's own read: its open request is no longer that one.
Api::DoneLook recalledLook(QString actor, qint64 taskId, qint64 id);
Api::DoneLook routeLook(QString actor, QString date, QList<qint64> ids);
Api::DoneLook markedLook(QString actor, qint64 id, QString date, bool done);
Api::DoneLook placedLook(QString actor, qint64 id, QString date, LogiPoint point);
Api::DoneLook baseLook(QString actor, LogiPoint point);

// What an action sent from `owner` came to: its answer, or where none came, what the look reads after
// "checking" was said — done, or the failure in the words of that outcome. None once `owner` is gone.
QCoro::Task<std::optional<Api::Result<>>> outcome(QWidget *owner, Api::Flight &flight, Api::Result<> sent,
                                                  Api::DoneLook look);

} // namespace LogiActions
