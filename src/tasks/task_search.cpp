/*
 * Decides which tasks fit the criteria typed in a search. A fixed table of fields drives it:
 * TaskSearchMatcher walks the table once, parses the raw texts of a TaskSearchState and keeps the
 * criteria that restrict something; matches() then tests a task against them and stops at the
 * first failure. The task's values are picked by the field's key. A matcher is a snapshot, so
 * later edits to the state need a new one.
 */
#include "tasks/task_search.h"

#include "core/records/currency.h"
#include "core/records/desk_task.h"
#include "core/records/proekt_names.h"
#include "core/records/supplier_index.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;
using TaskSearch::_date;
using TaskSearch::_norm;
using TaskSearch::numberBound;

namespace {

// The keys of a range's bounds, made once: matches() runs on every keystroke over whole lists.
struct BoundKeys
{
    QString from;
    QString to;
};

// Holds an entry for every field, text fields included, so that index i means the same field here
// and in searchFields(); the matcher's constructor relies on it. For "paid" the entry is
// "paid_from" and "paid_to".
const QList<BoundKeys> &boundKeys()
{
    static const QList<BoundKeys> keys = [] {
        QList<BoundKeys> all;
        for (const SearchField &field : searchFields())
            all.append({field.key + u"_from"_s, field.key + u"_to"_s});
        return all;
    }();
    return keys;
}

bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// The day in local time, so the hour plays no part in comparisons: a task made at 23:50 still
// falls in a range ending that day.
QDate localDay(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

// The first run of digits (and the spaces between them) without the spaces; empty when there is no digit.
QString innDigits(const QString &typed)
{
    // "ИНН 12 34, 56" gives "1234": the letters are skipped, the space inside the run is dropped
    // and the comma ends it.
    QString digits;
    qsizetype i = 0;
    while (i < typed.size() && !typed[i].isDigit())
        ++i;
    for (; i < typed.size() && (typed[i].isDigit() || typed[i] == u' '); ++i) {
        if (typed[i] != u' ')
            digits += typed[i];
    }
    return digits;
}

// The closing documents' kind codes followed by their Russian names, so both can be searched.
QString docWords(const QString &docsNums)
{
    if (docsNums.trimmed().isEmpty())
        return {};
    QString words = docsNums;
    // The code stays and its name is added behind it, so "upd" becomes "upd УПД" and a query for
    // either is found. No inserted text contains a code that is replaced after it.
    words.replace(u"upd"_s, u"upd УПД"_s);
    words.replace(u"tn"_s, u"tn ТН"_s);
    words.replace(u"akt"_s, u"akt Акт"_s);
    words.replace(u"schf"_s, u"schf счф счёт-фактура"_s);
    return words;
}

} // namespace

QString toString(FieldKind kind)
{
    switch (kind) {
    case FieldKind::text:
        return u"FieldKind.text"_s;
    case FieldKind::number:
        return u"FieldKind.number"_s;
    case FieldKind::date:
        return u"FieldKind.date"_s;
    }
    return {};
}

const QList<SearchField> &searchFields()
{
    using enum FieldKind;
    // A new key also needs a branch where the task's value is read; a text key without one would
    // search in an empty text and match no task. The list never changes once built, so a criterion
    // may keep a pointer into it.
    static const QList<SearchField> fields{
        {u"num"_s, u"Номер задачи"_s, text, false},
        {u"title"_s, u"Название задачи"_s, text, false},
        {u"prioritet"_s, u"Приоритет"_s, text, true},
        {u"zakazchik"_s, u"Заказчик"_s, text, true},
        {u"proekt"_s, u"Номер проекта"_s, text, true},
        {u"specProekt"_s, u"Клиент/Спецпроект"_s, text, true},
        {u"supplier"_s, u"Поставщик"_s, text, true},
        {u"supplierInn"_s, u"ИНН поставщика"_s, text, true},
        {u"payer"_s, u"Плательщик"_s, text, true},
        {u"nomerScheta"_s, u"Номер счёта"_s, text, false},
        {u"currency"_s, u"Валюта"_s, text, true},
        {u"author"_s, u"Автор"_s, text, true},
        {u"assignee"_s, u"Исполнитель"_s, text, true},
        {u"summaScheta"_s, u"Сумма счёта"_s, number, false},
        {u"summaKOplate"_s, u"Сумма к оплате"_s, number, false},
        {u"paid"_s, u"Оплачено"_s, number, false},
        {u"delivery"_s, u"Приход, %"_s, number, false},
        {u"docs"_s, u"Документы, %"_s, number, false},
        {u"docNum"_s, u"Номер документа"_s, text, false},
        {u"docDate"_s, u"Дата документа"_s, date, false},
        {u"createdAt"_s, u"Дата постановки"_s, date, false},
        {u"deadline"_s, u"Дедлайн"_s, date, false},
        {u"deliveryDate"_s, u"Дата доставки"_s, date, false},
    };
    return fields;
}

QString TaskSearch::_norm(const QString &text)
{
    QString norm = text.trimmed().toLower();
    norm.replace(u'ё', u'е');
    return norm;
}

// Needs at least a day and a month. With today in 2026, "5.3" starts at 1 January, moves on two
// months and four days and gives 5 March 2026.
std::optional<QDate> TaskSearch::_date(const QString &text, const QDate &today)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression separators(u"[.\\-/]"_s);
    const QStringList parts = trimmed.split(separators);
    if (parts.size() < 2)
        return std::nullopt;
    bool dayOk = false;
    bool monthOk = false;
    const int day = parts[0].trimmed().toInt(&dayOk);
    const int month = parts[1].trimmed().toInt(&monthOk);
    if (!dayOk || !monthOk)
        return std::nullopt;
    int year = today.year();
    // A trailing separator, as in "5.3.", leaves an empty third part, which counts as no year.
    if (parts.size() >= 3 && !parts[2].trimmed().isEmpty()) {
        bool yearOk = false;
        year = parts[2].trimmed().toInt(&yearOk);
        if (!yearOk)
            return std::nullopt;
        if (year < 100)
            year += 2000;
    }
    // Counted from the first of January, so an overlong day or month runs on into the next month or year.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(qint64(day) - 1);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<double> TaskSearch::numberBound(const QString &text)
{
    QString clean = text;
    clean.remove(u' ');
    clean.remove(QChar(0x00A0));
    clean.replace(u',', u'.');
    clean = clean.trimmed();
    if (clean.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = clean.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

int TaskSearchState::activeCount() const
{
    // An input that was erased leaves a blank entry in values, so the size of the hash would count
    // too much.
    int count = 0;
    for (const QString &text : values)
        count += filled(text) ? 1 : 0;
    return count;
}

bool TaskSearchState::matches(const DeskTask &task) const
{
    // The shortcut covers only a state without entries; blank entries are dropped by the matcher's
    // constructor.
    return values.isEmpty() || TaskSearchMatcher(*this).matches(task);
}

TaskSearchMatcher::TaskSearchMatcher(const TaskSearchState &state)
{
    if (state.values.isEmpty())
        return;
    const QList<BoundKeys> &bounds = boundKeys();
    const QList<SearchField> &fields = searchFields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Criterion criterion;
        criterion.field = &fields[i];
        // Here continue drops the field, as it goes on with the loop, while break leads to the
        // append below. A range is kept when at least one bound can be read; the other is then
        // open.
        switch (fields[i].kind) {
        case FieldKind::text: {
            const QString typed = state.get(fields[i].key);
            if (!filled(typed))
                continue;
            // An INN text without digits leaves an empty query, which passes() answers with no
            // match.
            criterion.query = fields[i].key == u"supplierInn" ? innDigits(typed) : _norm(typed);
            break;
        }
        case FieldKind::number:
            criterion.from = numberBound(state.get(bounds[i].from));
            criterion.to = numberBound(state.get(bounds[i].to));
            if (!criterion.from && !criterion.to)
                continue;
            break;
        case FieldKind::date:
            criterion.dayFrom = _date(state.get(bounds[i].from));
            criterion.dayTo = _date(state.get(bounds[i].to));
            if (!criterion.dayFrom && !criterion.dayTo)
                continue;
            break;
        }
        m_criteria.append(criterion);
    }
}

bool TaskSearchMatcher::matches(const DeskTask &task) const
{
    for (const Criterion &criterion : m_criteria) {
        if (!passes(criterion, task))
            return false;
    }
    return true;
}

QString TaskSearchMatcher::innOf(const QString &supplier) const
{
    // An empty INN is stored too, so a name without one is not looked up again. The cache changes
    // inside a const method without a lock, so one matcher must not serve several threads at once.
    auto found = m_inns.constFind(supplier);
    if (found == m_inns.cend())
        found = m_inns.insert(supplier, ApiClient::supplierInn(supplier));
    return *found;
}

namespace {

// Whether the normalised query is in the text as _norm would have it. Most texts hold no "ё", and for them a
// case-insensitive search gives the same answer without building the normalised copy.
bool containsNorm(const QString &text, const QString &query)
{
    // Both cases are tested because contains() is case-sensitive here. The query has no "ё" left
    // after _norm(), so a text with that letter must be normalised to be found.
    if (!text.contains(u'ё') && !text.contains(u'Ё'))
        return text.contains(query, Qt::CaseInsensitive);
    return _norm(text).contains(query);
}

} // namespace

bool TaskSearchMatcher::passes(const Criterion &criterion, const DeskTask &task) const
{
    const QString &key = criterion.field->key;
    switch (criterion.field->kind) {
    case FieldKind::text:
        // Any part of the INN is enough: "23" finds "1234". The empty query is refused explicitly,
        // because every text contains the empty string.
        if (key == u"supplierInn")
            return !criterion.query.isEmpty() && innOf(task.supplier).contains(criterion.query);
        // Builds the same text as the supplier branch of _textOf(), but with the INN from the
        // matcher's cache; the two must stay alike.
        if (key == u"supplier") {
            const QString inn = innOf(task.supplier);
            return containsNorm(inn.isEmpty() ? task.supplier : task.supplier + u' ' + inn, criterion.query);
        }
        return containsNorm(TaskSearchState::_textOf(key, task), criterion.query);
    case FieldKind::number: {
        const double value = TaskSearchState::_numberOf(key, task);
        // Both bounds are inclusive and a missing one does not restrict: from 100 to 200 lets 200
        // through and stops 200.01.
        return !(criterion.from && value < *criterion.from) && !(criterion.to && value > *criterion.to);
    }
    case FieldKind::date: {
        const auto &from = criterion.dayFrom;
        const auto &to = criterion.dayTo;
        // A document date matches when the span of the task's document dates touches the searched span.
        if (key == u"docDate") {
            if (task.docsDateMin < 1)
                return false;
            const QDate first = localDay(task.docsDateMin);
            // Documents of 1 to 10 March match a search for 8 to 20 March, as the last day is not
            // before the 8th and the first not after the 20th. qMax makes the span a single day
            // when the stored maximum is below the minimum.
            const QDate last = localDay(qMax(task.docsDateMax, task.docsDateMin));
            return !(from && last < *from) && !(to && first > *to);
        }
        const qint64 ms = TaskSearchState::_dateOf(key, task);
        // A task without the date fails the criterion even when only one bound is filled.
        if (ms < 1)
            return false;
        const QDate day = localDay(ms);
        return !(from && day < *from) && !(to && day > *to);
    }
    }
    return true;
}

QString TaskSearchState::_textOf(const QString &key, const DeskTask &task)
{
    if (key == u"num")
        return task.quilmoNum > 0 ? u"%1 №%1"_s.arg(task.quilmoNum) : QString();
    if (key == u"title")
        return task.title + u' ' + task.taskText;
    if (key == u"prioritet")
        return task.prioritet;
    if (key == u"zakazchik")
        return task.zakazchik;
    if (key == u"proekt")
        return task.proekt;
    if (key == u"payer")
        return task.payer;
    if (key == u"nomerScheta")
        return task.nomerScheta;
    if (key == u"specProekt") {
        // Only names accepted by proektIsSpecName() are searched. The separator keeps a query from
        // matching across the end of one name and the start of the next.
        QStringList names;
        for (const QString &name : task.proekty) {
            if (proektIsSpecName(name))
                names << name;
        }
        return names.join(u" | "_s);
    }
    if (key == u"supplier") {
        const QString inn = ApiClient::supplierInn(task.supplier);
        return inn.isEmpty() ? task.supplier : task.supplier + u' ' + inn;
    }
    if (key == u"currency")
        return task.currency + u' ' + Currency::nameOf(task.currency);
    if (key == u"author")
        return task.authorName + u' ' + task.authorEmail;
    if (key == u"assignee")
        return task.assigneeName + u' ' + task.assigneeEmail;
    if (key == u"docNum")
        return docWords(task.docsNums);
    return {};
}

double TaskSearchState::_numberOf(const QString &key, const DeskTask &task)
{
    if (key == u"summaScheta")
        return task.summaScheta;
    if (key == u"summaKOplate")
        return task.summaKOplate;
    if (key == u"paid")
        return task.paid;
    if (key == u"delivery")
        return double(task.deliveryPercent);
    if (key == u"docs")
        return double(task.docsPercent);
    return 0;
}

qint64 TaskSearchState::_dateOf(const QString &key, const DeskTask &task)
{
    if (key == u"createdAt")
        return task.createdAt;
    if (key == u"deadline")
        return task.deadline;
    if (key == u"deliveryDate") {
        const QString text = task.deliveryDate.trimmed();
        // A plain date is tried first, then one with a time. The local start of the day is
        // returned because localDay() turns it back into the same day; unreadable text gives 0,
        // which passes() takes as no date.
        QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            day = QDateTime::fromString(text, Qt::ISODateWithMs).date();
        return day.isValid() ? day.startOfDay().toMSecsSinceEpoch() : 0;
    }
    return 0;
}
