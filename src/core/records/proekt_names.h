#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// The project names of one task: each element of the list (an object stands for its "proekt"), as trimmed
// text, blanks dropped, repeats kept; when none is left, the trimmed fallback if it is not blank.
QStringList proektNamesFromJson(const QJsonValue &value, const QString &fallback);

// Whether a task's project name is a client's or a special project's name rather than a project number:
// false for blank names, names of digits, points and white space only, "Расходники" and "Проект удалён".
bool proektIsSpecName(const QString &name);
