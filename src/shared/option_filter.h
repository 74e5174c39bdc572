#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

// The searchable lists of choices (suppliers, projects, employees) run to thousands of entries: the search
// keys are worked out once, and a keystroke only walks them.

// Trimmed, lower-cased, "ё" as "е": the form in which choice searches compare texts.
QString optionSearchKey(const QString &text);

// The options whose search key contains the query's, in their order; all of them for a blank query.
class OptionFilterModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit OptionFilterModel(QObject *parent = nullptr);

    void setOptions(const QStringList &options);
    void setQuery(const QString &query);

    // The options shown now, in order.
    QStringList shown() const;
    QString optionAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_options;
    QStringList m_keys;
    QList<int> m_shown; // indexes into m_options
};
