/*
 * Filters a list of choices by a typed query. setOptions stores the options with one search key
 * each, and setQuery rebuilds m_shown, the indexes through which rowCount, data, shown and
 * optionAt reach m_options. m_options and m_keys run in parallel and change together, in
 * setOptions alone.
 */
#include "shared/option_filter.h"

#include "core/ui/plain_text.h"

using namespace Qt::StringLiterals;

QString optionSearchKey(const QString &text)
{
    return text.trimmed().toLower().replace(u'ё', u'е');
}

OptionFilterModel::OptionFilterModel(QObject *parent) : QAbstractListModel(parent) {}

// Drops the filter in force: m_shown becomes 0, 1, 2 and so on, so a query that should still apply
// has to be set again afterwards.
void OptionFilterModel::setOptions(const QStringList &options)
{
    beginResetModel();
    m_options = options;
    m_keys.clear();
    m_keys.reserve(options.size());
    for (const QString &option : options)
        m_keys << option.toLower().replace(u'ё', u'е');
    m_shown.resize(options.size());
    for (int i = 0; i < options.size(); ++i)
        m_shown[i] = i;
    endResetModel();
}

void OptionFilterModel::setQuery(const QString &query)
{
    const QString key = optionSearchKey(query);
    beginResetModel();
    m_shown.clear();
    for (int i = 0; i < m_keys.size(); ++i) {
        if (key.isEmpty() || m_keys[i].contains(key))
            m_shown << i;
    }
    endResetModel();
}

QStringList OptionFilterModel::shown() const
{
    QStringList list;
    list.reserve(m_shown.size());
    for (const int i : m_shown)
        list << m_options[i];
    return list;
}

QString OptionFilterModel::optionAt(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_options[m_shown[row]] : QString();
}

int OptionFilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant OptionFilterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    // Display text goes through isolated(); code that needs the option's own text takes optionAt()
    // or shown().
    if (role == Qt::DisplayRole)
        return isolated(m_options[m_shown[index.row()]]);
    return {};
}
