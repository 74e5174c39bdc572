#pragma once

#include "core/net/action.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The flight for an action about to start from `screen`. None while the same action is out (the caller shows
// it under way); where its last sending may have been stored without any read able to tell, the person is
// asked first whether to send it again, and a "no" gives none as well.
QCoro::Task<std::optional<Api::Flight>> takeFlight(QWidget *screen, Api::ActionKey key);
