#pragma once

#include "procurement/supply_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct SearchDicts;

// The search of the payments grid: its fields, the matching of one invoice row against what is typed, and
// the date helpers of the grid. Everything here is pure and runs on whole lists per keystroke.
namespace SupplySearch {

enum class FieldKind { Text, DateRange, MoneyRange };

struct Field
{
    QString key;
    QString label;
    FieldKind kind;
};

// The fifteen fields in panel order.
const QList<Field> &fields();
// Whether the field offers an option list once the dictionaries name one.
bool hasOptionKey(const QString &key);

// What is typed, by filter key (a range field's inputs are "<key>_from" and "<key>_to").
using Filters = QHash<QString, QString>;
// True when some filter text is not blank.
bool anyActive(const Filters &filters);

// "num": the common number and the task's own number joined by a blank; other text keys the row's text.
QString fieldValue(const SupplyRow &row, const QString &key);
// The text a text filter searches in (`inn` is the supplier's INN, "" when unknown).
QString searchHay(const SupplyRow &row, const QString &key, const QString &inn);

// The options shown under an open field: ё folded into е for the comparison only.
QStringList hintsFor(const QStringList &options, const QString &typed);

// "дд.мм.гггг" (the year as typed: "24" is the year 24; a day or month past its range rolls over) or an ISO
// date or date-time; local midnight resp. the moment in epoch ms, none when unreadable.
std::optional<qint64> parseDateInput(const QString &text);
// Local midnight of an ISO date or date-time's calendar day, in epoch ms; none when unreadable.
std::optional<qint64> ymdMs(const QString &text);
// ymdMs over the rows of one list: each distinct text is turned into a time once, since every local-time
// conversion consults the time zone anew and a list repeats its dates.
class YmdMemo
{
public:
    std::optional<qint64> ms(const QString &text);

private:
    QHash<QString, std::optional<qint64>> m_known;
};
// "дд.мм.гггг" of the local date, "—" for none.
QString date(std::optional<qint64> ms);

// One row's texts as the filters compare them, worked out once per load (and again when the supplier INNs
// arrive) so that a keystroke over thousands of rows only compares.
struct RowIndex
{
    QString inn;
    QList<QString> hay; // lower-cased, one per text field of fields() in order; "" for the range fields
    std::optional<qint64> deadline;
    std::optional<qint64> delivery;
};
RowIndex indexRow(const SupplyRow &row, const QString &inn);
RowIndex indexRow(const SupplyRow &row, const QString &inn, YmdMemo &days);

// The active filters, read once per change.
class Matcher
{
public:
    explicit Matcher(const Filters &filters);
    bool isEmpty() const { return m_empty; }
    bool matches(const SupplyRow &row, const RowIndex &index) const;

private:
    struct Bound
    {
        bool isFrom;
        bool isDate;
        bool deadline; // the date field read ("deadline"; else "deliveryDate")
        bool scheta;   // the money field read ("summaScheta"; else "summaKOplate")
        double value;
    };
    QList<std::pair<int, QString>> m_texts; // field position, lower-cased text
    QList<Bound> m_bounds;
    std::optional<QString> m_innDigits; // set when "ИНН поставщика" is active: its digits, "" for none
    bool m_empty = true;
};

} // namespace SupplySearch
