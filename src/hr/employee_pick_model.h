#pragma once

#include "hr/hr_staff_api.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The rows of the employee picker: nobody fired, ordered once by the lower-cased name (code-unit order,
// equal names keeping the caller's order), then narrowed on every keystroke. The lower-cased texts are kept
// beside the rows so that a keystroke over a large staff is one pass of substring checks.
class EmployeePickModel : public QAbstractListModel
{
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, IdRole };

    explicit EmployeePickModel(const QList<HrEmployee> &employees, QObject *parent = nullptr);

    // The trimmed, lower-cased query must be contained in the name, position, department or personnel number.
    void setQuery(const QString &query);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Row
    {
        qint64 id = 0;
        QString fio;
        QString subtitle;
        QString lowered[4]; // fio, position, department, personnel number
    };
    QList<Row> m_all;
    QList<const Row *> m_shown;
};

// The grey line under a name: "Таб. № …", position and department, the empty ones left out.
QString pickEmployeeSubtitle(const HrEmployee &employee);
