/*
 * Words a supply request from its lines and prepares the values that go with it. defaultTitle()
 * and defaultText() build the title and body, the body using qty() for amounts and dxfCount() for
 * its closing sentence. The other functions match a project number to a list entry and back, turn
 * a day into a deadline and make the employee choices. None of them keeps state between calls.
 */
#include "production/prod_supply_lines.h"

#include "core/records/people_apart.h"
#include "core/ui/plural.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace ProdSupplyText {

QString qty(double value)
{
    // Whole values skip the general format, which can switch to an exponent for large numbers. The
    // bound keeps the cast well inside qint64. 2.0 gives "2", 0.1 gives "0.1".
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString defaultTitle(const QList<ProdSupplyLine> &lines, const QString &taskTitle)
{
    const QString title = taskTitle.trimmed();
    const QString prefix = title.isEmpty() ? u"Заявка с УТО"_s : u"УТО · "_s + title;
    const qint64 n = lines.size();
    // Three lines with the task title "Рама" give "УТО · Рама — 3 позиции".
    return prefix + u" — "_s + QString::number(n) + u' ' +
           ruPlural(n, u"позиция"_s, u"позиции"_s, u"позиций"_s);
}

int dxfCount(const QList<ProdSupplyLine> &lines)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [](const ProdSupplyLine &l) { return l.hasDxf; }));
}

QString defaultText(const QList<ProdSupplyLine> &lines, const std::optional<QString> &projectNum)
{
    QString text = u"Заявка с участка термической обработки.\n"_s;
    const QString num = projectNum.value_or(QString()).trimmed();
    if (!num.isEmpty())
        text += u"Проект: "_s + num + u'\n';
    text += u'\n';
    int i = 0;
    for (const ProdSupplyLine &line : lines) {
        QStringList pieces;
        const QString name = line.name.trimmed();
        pieces << (name.isEmpty() ? u"(без наименования)"_s : name);
        if (!line.designation.trimmed().isEmpty())
            pieces << line.designation.trimmed();
        const QString unit = line.unit.trimmed();
        pieces << qty(line.qty) + u' ' + (unit.isEmpty() ? u"шт"_s : unit);
        if (!line.thickness.trimmed().isEmpty())
            pieces << u"s "_s + line.thickness.trimmed() + u" мм"_s;
        if (!line.material.trimmed().isEmpty())
            pieces << line.material.trimmed();
        text += QString::number(++i) + u". "_s + pieces.join(u"   ·   "_s) + u'\n';
    }
    text += u'\n';
    const int d = dxfCount(lines);
    text += d == 0 ? u"Чертежей DXF по этим позициям в системе нет."_s
                   : u"Чертежи DXF приложены в обсуждении задачи — "_s + QString::number(d) + u" шт."_s;
    return text + u'\n';
}

std::optional<QString> guessProekt(const QList<ProektItem> &items, const std::optional<QString> &projectNum)
{
    const QString num = projectNum.value_or(QString()).trimmed();
    // Without this a blank project number would match the first item whose own number is blank.
    if (num.isEmpty())
        return std::nullopt;
    for (const ProektItem &item : items)
        if (item.num.trimmed() == num)
            return item.label;
    return std::nullopt;
}

QString numOf(const QList<ProektItem> &items, const QString &label)
{
    for (const ProektItem &item : items)
        if (item.label == label)
            return item.num;
    // A label that is not in the list is passed through as the number itself.
    return label;
}

qint64 deadlineMillis(const QDate &day)
{
    // The deadline is 18:00 of the day in the machine's local time zone.
    return QDateTime(day, QTime(18, 0)).toMSecsSinceEpoch();
}

QStringList employeeOptions(const QList<Employee> &employees)
{
    QList<ShownPerson> people;
    people.reserve(employees.size());
    // The email goes along with the name, giving namesTellingApart() something to separate
    // namesakes by.
    for (const Employee &e : employees)
        people.append({e.name, e.email});
    return namesTellingApart(people);
}

} // namespace ProdSupplyText
