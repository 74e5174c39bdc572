#pragma once

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <functional>

// Runs a document build on a worker of its own and hands back its bytes. A CutPdfException comes back as
// itself; any other failure as a std::runtime_error with its text.
QCoro::Task<QByteArray> runPdfBuild(std::function<QByteArray()> build);
