#pragma once

#include "core/net/answer_reader.h"

#include <QJsonObject>
#include <QString>

// The words of the actions whose refusals are told with the answer's status (the login, the own account,
// registering a user).
struct StatusWording
{
    Api::RefusalTexts texts; // a refusal's words by its code
    QString otherwise; // any other refusal, and an answer that does not read; "%1" stands for the status
    QString noAnswer;  // no answer at all
};

// Such an action's answer: done only on status 200 with `ok` true, else the failure in the wording's words.
Api::Result<QJsonObject> readStatusWorded(const Api::Reply &reply, const StatusWording &wording);
