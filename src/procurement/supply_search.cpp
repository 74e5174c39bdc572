/*
 * Turns the texts typed into the search into tests on invoice rows. The Matcher constructor sorts
 * the filters into date and money bounds, INN digits and text needles, while indexRow prepares a
 * row's lower-cased texts and its dates. Matcher::matches then compares the two, and a row has to
 * pass each test to stay. Text needles point into RowIndex::hay by their position in fields(), so
 * both sides depend on that one order.
 */
#include "procurement/supply_search.h"

#include "core/records/proekt_names.h"
#include "shared/money.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace SupplySearch {
namespace {

constexpr qint64 kDayMs = 86'400'000;

const auto kInnKey = u"postavshchikInn"_s;
const auto kSpecKey = u"specProekt"_s;
const auto kSupplierKey = u"postavshchik"_s;

// Folds only the small letter, so callers lower the text first: "Ёлка" becomes "ёлка", then
// "елка".
QString foldYo(QString text)
{
    return text.replace(u'ё', u'е');
}

// The first run that starts with a digit and goes on over digits and spaces, spaces removed.
QString innDigits(const QString &typed)
{
    // "ИНН 7701 234-5" gives "7701234": the letters are skipped and the hyphen ends the run. A
    // text without digits gives "", which Matcher treats as a filter no row meets.
    QString digits;
    qsizetype at = 0;
    while (at < typed.size() && !typed.at(at).isDigit())
        ++at;
    for (; at < typed.size() && (typed.at(at).isDigit() || typed.at(at) == u' '); ++at)
        if (typed.at(at) != u' ')
            digits += typed.at(at);
    return digits;
}

// With `midnight` false a date-time keeps its time of day; with it true "2024-03-05T18:30:00"
// becomes the start of 5 March. A bare date gives local midnight either way.
std::optional<qint64> isoMs(const QString &text, bool midnight)
{
    // QDate reads the date part of a date-time too: only a bare date is read as a day.
    const QDate day = text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (day.isValid())
        return day.startOfDay().toMSecsSinceEpoch();
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    if (!midnight)
        return moment.toMSecsSinceEpoch();
    // The calendar day as written, whatever zone the time names.
    return moment.date().startOfDay().toMSecsSinceEpoch();
}

// The position doubles as the index into RowIndex::hay: "num" is 0, "deadline" is 11. An unknown
// key gives -1.
int fieldPosition(const QString &key)
{
    const auto &all = fields();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].key == key)
            return i;
    return -1;
}

} // namespace

// Built once, on the first call, and handed out by reference. The order matters beyond looks:
// indexRow writes `hay` in it and fieldPosition looks places up in it.
const QList<Field> &fields()
{
    static const QList<Field> all{
        {u"num"_s, u"Номер"_s, FieldKind::Text},
        {u"title"_s, u"Задача"_s, FieldKind::Text},
        {u"prioritet"_s, u"Приоритет"_s, FieldKind::Text},
        {u"zakazchik"_s, u"Заказчик"_s, FieldKind::Text},
        {u"nomerProekta"_s, u"Номер проекта"_s, FieldKind::Text},
        {kSpecKey, u"Клиент/Спецпроект"_s, FieldKind::Text},
        {kSupplierKey, u"Поставщик"_s, FieldKind::Text},
        {kInnKey, u"ИНН поставщика"_s, FieldKind::Text},
        {u"payer"_s, u"Плательщик"_s, FieldKind::Text},
        {u"nomerScheta"_s, u"Номер счёта"_s, FieldKind::Text},
        {u"ochorodnost"_s, u"Очерёдность"_s, FieldKind::Text},
        {u"deadline"_s, u"Дедлайн"_s, FieldKind::DateRange},
        {u"deliveryDate"_s, u"Дата доставки"_s, FieldKind::DateRange},
        {u"summaScheta"_s, u"Сумма счёта"_s, FieldKind::MoneyRange},
        {u"summaKOplate"_s, u"Сумма к оплате"_s, FieldKind::MoneyRange},
    };
    return all;
}

bool hasOptionKey(const QString &key)
{
    static const QStringList keys{u"zakazchik"_s, kSupplierKey, u"prioritet"_s,
                                  u"payer"_s,     kSpecKey,     kInnKey};
    return keys.contains(key);
}

// Blank is judged after trimming, as in Matcher. The two can still differ: a half-typed "12." in
// "deadline_from" is active here, while Matcher drops it as unreadable.
bool anyActive(const Filters &filters)
{
    for (const QString &text : filters)
        if (!text.trimmed().isEmpty())
            return true;
    return false;
}

QString fieldValue(const SupplyRow &row, const QString &key)
{
    if (key == u"num") {
        // "15" and "204" give "15 204"; if one is empty the other stands alone, without a stray
        // blank.
        if (!row.idTaskCommon.isEmpty() && !row.quilmoNum.isEmpty())
            return row.idTaskCommon + u' ' + row.quilmoNum;
        return row.idTaskCommon.isEmpty() ? row.quilmoNum : row.idTaskCommon;
    }
    if (key == u"ochorodnost")
        return row.ochorodnost;
    if (key == u"prioritet")
        return row.prioritet;
    if (key == u"zakazchik")
        return row.zakazchik;
    if (key == u"title")
        return row.title;
    if (key == u"nomerProekta")
        return row.nomerProekta;
    if (key == kSupplierKey)
        return row.postavshchik;
    if (key == u"payer")
        return row.payer;
    if (key == u"nomerScheta")
        return row.nomerScheta;
    // The range fields, kInnKey and kSpecKey end here too, with an empty text: their values are
    // read elsewhere.
    return {};
}

QString searchHay(const SupplyRow &row, const QString &key, const QString &inn)
{
    // A row can carry several names, so those that proektIsSpecName accepts are joined into one
    // text. With none accepted the text is empty and a filter on this key drops the row.
    if (key == kSpecKey) {
        QStringList names;
        for (const QString &name : row.proektyAll)
            if (proektIsSpecName(name))
                names << name;
        return names.join(u" | "_s);
    }
    QString hay = fieldValue(row, key);
    // Lets the supplier filter find a row by INN as well: "abc" with INN "7701" is searched as
    // "abc 7701".
    if (key == kSupplierKey && !inn.isEmpty())
        hay += u' ' + inn;
    return hay;
}

QStringList hintsFor(const QStringList &options, const QString &typed)
{
    const QString needle = foldYo(typed.trimmed().toLower());
    if (needle.isEmpty())
        return options;
    QStringList shown;
    for (const QString &option : options)
        if (foldYo(option.toLower()).contains(needle))
            shown << option;
    return shown;
}

std::optional<qint64> parseDateInput(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.contains(u'.')) {
        const QStringList parts = trimmed.split(u'.');
        // A dot alone does not make a day.month.year: "2024-03-05T10:30:00.500" splits in two here
        // and goes on to the ISO reading below.
        if (parts.size() == 3) {
            bool okDay = false, okMonth = false, okYear = false;
            const int day = parts[0].trimmed().toInt(&okDay);
            const int month = parts[1].trimmed().toInt(&okMonth);
            const int year = parts[2].trimmed().toInt(&okYear);
            // An unfinished "05.03." has an empty third part and fails here. Year 0 is refused
            // because QDate has none.
            if (!okDay || !okMonth || !okYear || year == 0)
                return std::nullopt;
            // Days and months past their range roll over, as a calendar that adds them would.
            const QDate first(year, 1, 1);
            if (!first.isValid())
                return std::nullopt;
            // Months are added from day 1, since addMonths would cut a later day to the end of a
            // shorter month. "31.02.2024" goes from 1 January to 1 February, then 30 days on to 2
            // March.
            const QDate date = first.addMonths(month - 1).addDays(day - 1);
            if (!date.isValid())
                return std::nullopt;
            return date.startOfDay().toMSecsSinceEpoch();
        }
    }
    if (trimmed.contains(u'-'))
        return isoMs(trimmed, false);
    return std::nullopt;
}

std::optional<qint64> ymdMs(const QString &text)
{
    return isoMs(text.trimmed(), true);
}

QString date(std::optional<qint64> ms)
{
    if (!ms)
        return u"—"_s;
    return QDateTime::fromMSecsSinceEpoch(*ms).date().toString(u"dd.MM.yyyy"_s);
}

// An unreadable text is remembered too, as an empty optional, so it is not parsed again. Nothing
// here locks, so one memo must not be used from several threads at once.
std::optional<qint64> YmdMemo::ms(const QString &text)
{
    auto it = m_known.constFind(text);
    if (it == m_known.cend())
        it = m_known.insert(text, ymdMs(text));
    return *it;
}

RowIndex indexRow(const SupplyRow &row, const QString &inn)
{
    YmdMemo days;
    return indexRow(row, inn, days);
}

RowIndex indexRow(const SupplyRow &row, const QString &inn, YmdMemo &days)
{
    RowIndex index;
    index.inn = inn;
    index.hay.reserve(fields().size());
    // A range field still gets its empty entry: leaving it out would shift the later positions
    // away from those fieldPosition returns.
    for (const Field &field : fields())
        index.hay << (field.kind == FieldKind::Text ? searchHay(row, field.key, inn).toLower() : QString());
    index.deadline = row.deadlineMs;
    index.delivery = days.ms(row.deliveryDate);
    return index;
}

Matcher::Matcher(const Filters &filters)
{
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        const QString typed = it.value().trimmed();
        if (typed.isEmpty())
            continue;
        const QString &key = it.key();
        const bool isFrom = key.endsWith(u"_from");
        if (isFrom || key.endsWith(u"_to")) {
            // "deadline_from" is cut at its last underscore to "deadline".
            const QString field = key.left(key.lastIndexOf(u'_'));
            if (field == u"deadline" || field == u"deliveryDate") {
                const auto bound = parseDateInput(typed);
                if (!bound)
                    continue;
                // A double holds whole milliseconds exactly up to 2^53, so for ordinary dates the
                // cast back in matches() loses nothing.
                m_bounds << Bound{isFrom, true, field == u"deadline", false, double(*bound)};
            } else if (field == u"summaScheta" || field == u"summaKOplate") {
                m_bounds << Bound{isFrom, false, false, field == u"summaScheta", parseMoney(typed)};
            } else {
                continue;
            }
        } else if (key == kInnKey) {
            m_innDigits = innDigits(typed);
        } else if (const int at = fieldPosition(key); at >= 0) {
            m_texts << std::pair{at, typed.toLower()};
        } else {
            // A key that names no field searches an empty text.
            m_texts << std::pair{-1, typed.toLower()};
        }
        // Reached only by a filter that was taken in. A blank text or an unreadable date skips it,
        // so if nothing else is typed isEmpty() stays true.
        m_empty = false;
    }
}

// `index` must come from indexRow for this same row: dates, INN and texts are read from it, and
// only the sums from `row`.
bool Matcher::matches(const SupplyRow &row, const RowIndex &index) const
{
    for (const Bound &bound : m_bounds) {
        if (bound.isDate) {
            const auto day = bound.deadline ? index.deadline : index.delivery;
            // A row without the date fails either bound, so filling in just one of the two inputs
            // already hides undated rows.
            if (!day)
                return false;
            const auto value = qint64(bound.value);
            if (bound.isFrom ? *day < value : *day > value + kDayMs)
                return false;
        } else {
            // An amount that did not read is neither inside nor outside a bound: the row stays.
            const Api::Read<double> &sum = bound.scheta ? row.summaScheta : row.summaKOplate;
            if (!sum || std::isnan(bound.value))
                continue;
            if (bound.isFrom ? *sum < bound.value : *sum > bound.value)
                return false;
        }
    }
    // The digits may stand anywhere in the INN. A row whose INN is unknown holds "" and drops out.
    if (m_innDigits && (m_innDigits->isEmpty() || !index.inn.contains(*m_innDigits)))
        return false;
    for (const auto &[at, text] : m_texts)
        if (at < 0 || !index.hay.at(at).contains(text))
            return false;
    return true;
}

} // namespace SupplySearch
