#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A document handed to another program to show or print (a register or a sheet opened in the browser):
// written into the folder only this user can read, as `stem`, a time stamp no earlier document of this run
// has, and `suffix`; then opened in the program registered for its type, the opener's verdict awaited. The
// failure's own description (the folder, the write, no program took the file), or nothing when a program has
// it.
QCoro::Task<std::optional<QString>> openPrivateDocument(QString stem, QString suffix, QByteArray bytes);
