#pragma once

#include <QHash>
#include <QJsonArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LocalServer;

namespace Demo {

// Counts the demo tasks whose field ("supplier" or "proekt") names `from`, and gives them `to` instead when
// it is present.
using TaskRename =
    std::function<int(const QString &field, const QString &from, const std::optional<QString> &to)>;

// The dictionaries and project numbers as the demo keeps them in memory: reads answer from here and the
// editing routes change it.
struct DictStore
{
    QHash<QString, QJsonArray> dictionaries; // entries by kind
    QJsonArray proekty;
    int nextId = 10'000;
    TaskRename tasks;
};

void installDictEdit(LocalServer &server, const std::shared_ptr<DictStore> &store);
void installProektEdit(LocalServer &server, const std::shared_ptr<DictStore> &store);

} // namespace Demo
