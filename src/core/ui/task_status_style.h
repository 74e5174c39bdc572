#pragma once

#include <QColor>
#include <QString>

// The upper-case label and the colour of a supply-task status code. Codes are compared exactly (case matters,
// nothing is trimmed); an unknown code shows as itself in upper case, in the secondary grey.
QString taskStatusLabelUpper(const QString &code);
QColor taskStatusColor(const QString &code);
