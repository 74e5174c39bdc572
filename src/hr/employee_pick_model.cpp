/*
 * Holds the staff prepared once for searching and shows the part that matches the query. The
 * constructor filters, builds the texts and sorts; setQuery then fills a list of pointers into
 * those rows, and the view reads through it. The pointers hold only while the full list stays
 * unchanged.
 */
#include "hr/employee_pick_model.h"

#include <algorithm>

using namespace Qt::StringLiterals;

EmployeePickModel::EmployeePickModel(const QList<HrEmployee> &employees, QObject *parent)
    : QAbstractListModel(parent)
{
    for (const auto &employee : employees) {
        if (employee.status == u"fired")
            continue;
        m_all.append(Row{employee.id,
                         employee.fio,
                         pickEmployeeSubtitle(employee),
                         {employee.fio.toLower(), employee.position.toLower(), employee.dept.toLower(),
                          employee.tabNum.toLower()}});
    }
    // Must come before the first setQuery, as sorting afterwards would put other employees behind
    // the stored pointers.
    std::stable_sort(m_all.begin(), m_all.end(),
                     [](const Row &a, const Row &b) { return a.lowered[0] < b.lowered[0]; });
    setQuery({});
}

void EmployeePickModel::setQuery(const QString &query)
{
    const QString needle = query.trimmed().toLower();
    beginResetModel();
    m_shown.clear();
    // as_const keeps the loop from detaching the list, which could move the rows whose addresses
    // are kept.
    for (const Row &row : std::as_const(m_all)) {
        const bool matches =
            needle.isEmpty() || std::any_of(std::begin(row.lowered), std::end(row.lowered),
                                            [&needle](const QString &text) { return text.contains(needle); });
        if (matches)
            m_shown.append(&row);
    }
    endResetModel();
}

int EmployeePickModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children, which keeps the list flat.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant EmployeePickModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Row &row = *m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.fio;
    case SubtitleRole:
        return row.subtitle;
    case IdRole:
        return row.id;
    default:
        return {};
    }
}

// With no department the text ends after the position, leaving no stray separator.
QString pickEmployeeSubtitle(const HrEmployee &employee)
{
    QStringList parts;
    if (!employee.tabNum.isEmpty())
        parts << u"Таб. № "_s + employee.tabNum;
    if (!employee.position.isEmpty())
        parts << employee.position;
    if (!employee.dept.isEmpty())
        parts << employee.dept;
    return parts.join(u"   ·   "_s);
}
