#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct DeskTask;

enum class FieldKind { text, number, date };

QString toString(FieldKind kind); // "FieldKind.text", ...

// One criterion of the task search.
struct SearchField
{
    QString key;   // the state's key, and the name by which the task's value is found
    QString label; // the caption in the panel
    FieldKind kind = FieldKind::text;
    bool dict = false; // the panel offers a list of known values
};

// The 23 criteria in the order of the panel.
const QList<SearchField> &searchFields();

// The criteria as typed, kept by the host screen for as long as it lives. A number or date criterion is
// stored as two bounds, key + "_from" and key + "_to". Texts are kept exactly as typed; a text counts as
// filled when it is not blank.
class TaskSearchState
{
public:
    QHash<QString, QString> values;

    QString get(const QString &key) const { return values.value(key); }
    void set(const QString &key, const QString &text) { values.insert(key, text); }
    void clear() { values.clear(); }
    bool isEmpty() const { return activeCount() == 0; }
    bool isNotEmpty() const { return !isEmpty(); }
    // Filled texts; a range with both bounds filled counts twice.
    int activeCount() const;

    // Whether the task passes every filled criterion; with none filled every task passes.
    bool matches(const DeskTask &task) const;

    // What a text criterion searches in: the task's text for that key.
    static QString _textOf(const QString &key, const DeskTask &task);
    static double _numberOf(const QString &key, const DeskTask &task);
    // Epoch milliseconds; 0 when the task has no such date.
    static qint64 _dateOf(const QString &key, const DeskTask &task);
};

// The filled criteria of a state read once (queries normalised, bounds and dates parsed), to test a whole
// list against them on each keystroke. Answers exactly what TaskSearchState::matches answers for the state
// as it was when made.
class TaskSearchMatcher
{
public:
    explicit TaskSearchMatcher(const TaskSearchState &state);

    bool matches(const DeskTask &task) const;

private:
    struct Criterion
    {
        const SearchField *field = nullptr;
        QString query; // text criteria: normalised; supplierInn: the digits
        std::optional<double> from;
        std::optional<double> to;
        std::optional<QDate> dayFrom;
        std::optional<QDate> dayTo;
    };

    bool passes(const Criterion &criterion, const DeskTask &task) const;
    QString innOf(const QString &supplier) const;

    QList<Criterion> m_criteria;
    // The INN of each supplier name met, looked up once per matcher rather than once per task.
    mutable QHash<QString, QString> m_inns;
};

namespace TaskSearch {

// Trimmed, lower case, "ё" as "е".
QString _norm(const QString &text);
// A typed day: "5.3", "05.03.2026", "5-3-26", "5/3/" … Days and months beyond their range carry over as the
// calendar does (32.01.2026 is 1 February); a two-digit year is in this century, no year is this year.
// Nothing for a text that does not read.
std::optional<QDate> _date(const QString &text, const QDate &today = QDate::currentDate());
// A typed amount or percentage bound: spaces dropped, a decimal comma allowed; nothing when it does not read.
std::optional<double> numberBound(const QString &text);

} // namespace TaskSearch
