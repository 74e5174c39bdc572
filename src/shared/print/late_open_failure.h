#pragma once

#include <QString>

// "Не удалось открыть файл в программе просмотра: " and the path in this system's own separators.
QString openFailedText(const QString &path);

// An opener still at work when its verdict was due has the file counted as opened, and the action that asked
// for it has finished. Should the opener then end without a program for the file, the window in front says so
// in a red toast; nothing is said when no window of the program shows.
void sayOpenFailedLater(const QString &path);
