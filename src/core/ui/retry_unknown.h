#pragma once

#include "core/net/action.h"

#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

// The flight for an action about to start from `screen`. None while the same action is out (the caller shows
// it under way); where its last sending may have been stored without any read able to tell, the person is
// asked first whether to send it again, and a "no" gives none as well.
QCoro::Task<std::optional<Api::Flight>> takeFlight(QWidget *screen, Api::ActionKey key);
// The same for an action on a record that takes one action at a time: none while any action about the record
// is out, and "under way" said on `screen` whenever none is given.
QCoro::Task<std::optional<Api::Flight>> takeRecordFlight(QWidget *screen, Api::ActionKey key);
// The same for one action about several records at once: none while any action about any of them is out.
QCoro::Task<std::optional<Api::Flight>> takeRecordsFlight(QWidget *screen, QString action,
                                                          QStringList records);
