#pragma once

#include "hr/hire_request.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What the hiring request card says about a request, apart from its widgets.

// The red main button of the step waiting for the user, or nothing when this status has no step here.
std::optional<QString> hireStepLabel(const HireRequest &request);
QString hireStageHint(const HireRequest &request);
// The banner of a finished request, by its kind.
QString hireDoneText(const HireRequest &request);
// The signatures collected so far, as (label, e-mail), blank e-mails left out.
QList<std::pair<QString, QString>> hireSignatures(const HireRequest &request);
// The display name of an e-mail: the name the card answer gave for it, else the trimmed e-mail.
QString hireNameOf(const QHash<QString, QString> &names, const QString &email);
// "dd.MM.yyyy  HH:mm" in local time, "" for no time.
QString hireLogTime(qint64 at);

// The stage row: one dot per stage, the present dot and how many before it are passed.
struct HireStages
{
    QStringList labels;
    int present = -1; // none
    int passed = 0;
};
HireStages hireStages(const HireRequest &request);
// The list's "шаг N из M" under the stage name: the status's step of the route's 5 steps (4 without official
// employment); "" for a closed request and for a status without a step.
QString hireStepLine(const HireRequest &request);
