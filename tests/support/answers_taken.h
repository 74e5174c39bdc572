#pragma once

#include "core/net/api_base.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

// Counts the answers to one path (and, when given, with this text in the query) that the client has taken in:
// the request ended and the code that awaited it has run on. After the test releases a held answer, waiting
// for this count tells it the answer is dealt with.
class AnswersTaken : public QObject
{
public:
    explicit AnswersTaken(const QString &path, const QString &queryPart = {})
        : m_path(path), m_queryPart(queryPart)
    {
        connect(&Api::network(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            if (reply->url().path() == m_path && reply->url().query(QUrl::FullyDecoded).contains(m_queryPart))
                ++m_count;
        });
    }

    int count() const { return m_count; }

private:
    QString m_path;
    QString m_queryPart;
    int m_count = 0;
};
