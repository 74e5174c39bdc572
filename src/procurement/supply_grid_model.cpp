/*
 * Serves grid rows to the view and sorts and filters them through a proxy. A cell leaves the model
 * in two forms: formatted text for DisplayRole and the raw value for SortRole. Sorting normally
 * uses neither: the proxy asks the model to compare two rows straight from their fields, using the
 * field that the constructor looked up for each column. A new column key therefore needs its place
 * in cellValue, in fieldOf and in textField or numberField; a key missing there shows blank or
 * sorts as equal to everything. The proxy's visibility flags go by source row, so they belong to
 * one particular row order.
 */
#include "procurement/supply_grid_model.h"

#include "core/records/currency.h"
#include "core/ui/plain_text.h"
#include "procurement/supply_search.h"
#include "shared/money_in_currency.h"

#include <QHash>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Sums this close count as equal: 100.00 and 100.005 do not differ, 100.00 and 100.02 do.
constexpr double kSumTolerance = 0.01;

// The whole part of a queue or date value as text; 0 shows as "—".
QString wholeOrDash(double value)
{
    // The fraction is cut off, not rounded: 3.7 gives "3", and 0.4 becomes 0 and so a dash. Fixed
    // notation keeps large values from turning into exponent form.
    const double whole = std::trunc(value);
    if (whole == 0 || !std::isfinite(whole))
        return u"—"_s;
    return QString::number(whole, 'f', 0);
}

// The unformatted value behind SortRole. An unknown key gives an invalid QVariant, which
// displayText turns into empty text.
QVariant cellValue(const SupplyGrid::Row &row, const QString &key)
{
    if (key == u"ochorodnost")
        return row.ochorodnost;
    // The marker characters stay in: the delegate finds its badges in this value, and displayText
    // strips them for showing.
    if (key == u"num")
        return row.num;
    if (key == u"deadline")
        return row.deadline;
    if (key == u"deliveryDate")
        return row.deliveryDate;
    if (key == u"createdAt")
        return row.createdAt;
    if (key == u"author")
        return row.author;
    if (key == u"assignee")
        return row.assignee;
    if (key == u"prioritet")
        return row.prioritet;
    if (key == u"zakazchik")
        return row.zakazchik;
    if (key == u"title")
        return row.title;
    if (key == u"nomerProekta")
        return row.nomerProekta;
    if (key == u"postavshchik")
        return row.postavshchik;
    if (key == u"payer")
        return row.payer;
    if (key == u"nomerScheta")
        return row.nomerScheta;
    // An amount that did not read has no value to sort by.
    if (key == u"summaScheta")
        return row.summaScheta ? QVariant(*row.summaScheta) : QVariant();
    if (key == u"summaKOplate")
        return row.summaKOplate ? QVariant(*row.summaKOplate) : QVariant();
    if (key == u"currency")
        return row.currency;
    return {};
}

// Handles only the columns whose shown text differs from their raw value; the rest fall through to
// cellValue at the end.
QString displayText(const SupplyGrid::Row &row, const QString &key)
{
    if (key == u"ochorodnost")
        return wholeOrDash(row.ochorodnost);
    if (key == u"num")
        return SupplyGrid::numOfRow(row);
    if (key == u"deadline" || key == u"deliveryDate" || key == u"createdAt") {
        // Zero stands for "no date", since buildRow stores 0 when a date is absent.
        const qint64 ms = cellValue(row, key).toLongLong();
        return ms == 0 ? u"—"_s : SupplySearch::date(ms);
    }
    if (key == u"summaScheta")
        return moneyIn(row.summaScheta, row.currency);
    if (key == u"summaKOplate")
        return moneyIn(row.summaKOplate, row.currency);
    if (key == u"currency") {
        const QString code = row.currency.trimmed();
        return code.isEmpty() ? u"—"_s : Currency::signOf(code) + u' ' + code;
    }
    if (key == u"prioritet" && row.prioritet.isEmpty())
        return u"—"_s;
    return cellValue(row, key).toString();
}

} // namespace

// The fields a column can sort by: the texts first, then the numbers.
enum class SupplyGridModel::Field : quint8 {
    Num,
    Author,
    Assignee,
    Prioritet,
    Zakazchik,
    Title,
    NomerProekta,
    Postavshchik,
    Payer,
    NomerScheta,
    Currency,
    Ochorodnost,
    Deadline,
    DeliveryDate,
    CreatedAt,
    SummaScheta,
    SummaKOplate,
    // Given to a key that fieldOf does not know. It has no text and reads as 0, so such a column
    // leaves all rows equal in a sort.
    None,
};

namespace {

using Field = SupplyGridModel::Field;

// The table is built on the first call and kept. The model calls this once per column in its
// constructor, so sorting does no string lookups.
Field fieldOf(const QString &key)
{
    static const QHash<QString, Field> fields{
        {u"num"_s, Field::Num},
        {u"author"_s, Field::Author},
        {u"assignee"_s, Field::Assignee},
        {u"prioritet"_s, Field::Prioritet},
        {u"zakazchik"_s, Field::Zakazchik},
        {u"title"_s, Field::Title},
        {u"nomerProekta"_s, Field::NomerProekta},
        {u"postavshchik"_s, Field::Postavshchik},
        {u"payer"_s, Field::Payer},
        {u"nomerScheta"_s, Field::NomerScheta},
        {u"currency"_s, Field::Currency},
        {u"ochorodnost"_s, Field::Ochorodnost},
        {u"deadline"_s, Field::Deadline},
        {u"deliveryDate"_s, Field::DeliveryDate},
        {u"createdAt"_s, Field::CreatedAt},
        {u"summaScheta"_s, Field::SummaScheta},
        {u"summaKOplate"_s, Field::SummaKOplate},
    };
    return fields.value(key, Field::None);
}

// Returns a pointer into the row, so nothing is copied, and it is valid only as long as the row
// is. Whether it is null depends on the field alone, not on the row; sortsBefore relies on this
// when it tests the left row and dereferences the right one unchecked.
const QString *textField(const SupplyGrid::Row &row, Field field)
{
    switch (field) {
    case Field::Num:
        return &row.num;
    case Field::Author:
        return &row.author;
    case Field::Assignee:
        return &row.assignee;
    case Field::Prioritet:
        return &row.prioritet;
    case Field::Zakazchik:
        return &row.zakazchik;
    case Field::Title:
        return &row.title;
    case Field::NomerProekta:
        return &row.nomerProekta;
    case Field::Postavshchik:
        return &row.postavshchik;
    case Field::Payer:
        return &row.payer;
    case Field::NomerScheta:
        return &row.nomerScheta;
    case Field::Currency:
        return &row.currency;
    default:
        return nullptr;
    }
}

// A field that is no text as the number its SortRole value gives (0 for none).
double numberField(const SupplyGrid::Row &row, Field field)
{
    switch (field) {
    case Field::Ochorodnost:
        return row.ochorodnost;
    case Field::Deadline:
        // Millisecond timestamps are far below 2^53, so the conversion to double keeps them exact.
        return double(row.deadline);
    case Field::DeliveryDate:
        return double(row.deliveryDate);
    case Field::CreatedAt:
        return double(row.createdAt);
    // Amounts that did not read sort before every amount that did.
    case Field::SummaScheta:
        return row.summaScheta ? *row.summaScheta : -std::numeric_limits<double>::infinity();
    case Field::SummaKOplate:
        return row.summaKOplate ? *row.summaKOplate : -std::numeric_limits<double>::infinity();
    default:
        return 0;
    }
}

} // namespace

// Holds the column list by reference, which works because SupplyGrid::columns returns
// function-local statics that outlive the model.
SupplyGridModel::SupplyGridModel(bool hasDocs, QObject *parent)
    : QAbstractTableModel(parent), m_columns(SupplyGrid::columns(hasDocs))
{
    // m_fields runs parallel to m_columns: the same index means the same column in both.
    m_fields.reserve(size_t(m_columns.size()));
    for (const SupplyGrid::Column &column : m_columns)
        m_fields.push_back(fieldOf(column.key));
}

// The comparison is strict, as sorting requires: for equal values, or texts such as "анна" and
// "Анна", neither row comes before the other.
bool SupplyGridModel::sortsBefore(int leftRow, int rightRow, int column) const
{
    const SupplyGrid::Row &left = m_rows.at(leftRow);
    const SupplyGrid::Row &right = m_rows.at(rightRow);
    const Field field = m_fields.at(size_t(column));
    if (const QString *text = textField(left, field))
        return text->compare(*textField(right, field), Qt::CaseInsensitive) < 0;
    return numberField(left, field) < numberField(right, field);
}

// The flag is the caller's promise that the rows and their order are unchanged; only the count is
// checked here, and a different count forces a reset. A wrong promise would leave the selection on
// rows that now show other tasks.
void SupplyGridModel::setRows(QList<SupplyGrid::Row> rows, bool sameRows)
{
    if (sameRows && rows.size() == m_rows.size()) {
        m_rows = std::move(rows);
        // An empty table has no last row to name in the signal.
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
        return;
    }
    // A reset makes attached views drop their selection and current index, which is why the
    // in-place path exists.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int SupplyGridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no cell has children, so a valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SupplyGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SupplyGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SupplyGrid::Row &row = m_rows.at(index.row());
    const SupplyGrid::Column &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return isolated(displayText(row, column.key));
    case SortRole:
        return cellValue(row, column.key);
    case KeyRole:
        return column.key;
    case CurrencyRole:
        return row.currency;
    case SumsDifferRole:
        // False unless both amounts were read, so a missing sum does not tint the row. An invoice
        // of 1000 with 900 to pay gives true.
        return row.summaScheta && row.summaKOplate &&
               std::abs(*row.summaScheta - *row.summaKOplate) > kSumTolerance;
    case Qt::TextAlignmentRole:
        return column.key.startsWith(u"summa") ? int(Qt::AlignRight | Qt::AlignVCenter)
                                               : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SupplyGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SupplyGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

SupplyGridProxy::SupplyGridProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(SupplyGridModel::SortRole);
    setDynamicSortFilter(true);
}

// Replaces all flags at once. They are matched by source row number, so after the model's rows
// change order the old flags would hide the wrong rows.
void SupplyGridProxy::setVisible(std::vector<bool> visible)
{
    m_visible = std::move(visible);
    // Rebuilt whole rather than refiltered: a keystroke hides or shows rows in thousands of separate runs,
    // and the view and its header answer each run's removal or insertion by walking every row.
    invalidate();
}

bool SupplyGridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return size_t(sourceRow) >= m_visible.size() || m_visible[size_t(sourceRow)];
}

void SupplyGridProxy::setSourceModel(QAbstractItemModel *model)
{
    // Set before the base call so that a comparison made during it already sees the new model. For
    // another kind of model the cast gives null and lessThan takes the general path.
    m_grid = qobject_cast<const SupplyGridModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

// Both indexes belong to the source model, so their row numbers can go straight to sortsBefore.
// The fallback builds both values, and the type of the left one decides between comparing texts
// and comparing numbers.
bool SupplyGridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_grid && sortRole() == SupplyGridModel::SortRole && left.column() == right.column())
        return m_grid->sortsBefore(left.row(), right.row(), left.column());
    const QVariant a = left.data(SupplyGridModel::SortRole);
    const QVariant b = right.data(SupplyGridModel::SortRole);
    if (a.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    return a.toDouble() < b.toDouble();
}
