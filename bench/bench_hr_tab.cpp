#include "hr/hr_tab_day_view.h"
#include "hr/hr_tab_records.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>

#include <cstdio>

using namespace Qt::StringLiterals;

// A 300-person month with every day filled: reading the answer, the day view shown and repainted after a
// silent reload, and a day switch. Prints milliseconds per step.
namespace {

constexpr int kPeople = 300;
constexpr int kYear = 2026;
constexpr int kMonth = 3;

QJsonObject answer()
{
    QJsonArray employees;
    QJsonArray days;
    for (int i = 0; i < kPeople; ++i) {
        employees << QJsonObject{{u"id"_s, i},
                                 {u"fio"_s, u"Сотрудник%1 Имя Отчество"_s.arg(i)},
                                 {u"tabNum"_s, QString::number(1000 + i)},
                                 {u"schedule"_s, i % 3 ? u"5/2"_s : u"3/3"_s},
                                 {u"payMode"_s, u"hour"_s}};
        for (int d = 1; d <= daysInMonth(kYear, kMonth); ++d)
            days << QJsonObject{{u"empId"_s, i},
                                {u"ymd"_s, ymdOf(kYear, kMonth, d)},
                                {u"hours"_s, 8},
                                {u"nightHours"_s, d % 4 ? 0 : 3}};
    }
    return QJsonObject{{u"ok"_s, true},
                       {u"employees"_s, employees},
                       {u"days"_s, days},
                       {u"canEdit"_s, true},
                       {u"normHours"_s, 168}};
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray bytes = QJsonDocument(answer()).toJson(QJsonDocument::Compact);

    QElapsedTimer timer;
    timer.start();
    const auto month = HrTabMonth::fromAnswer(QJsonDocument::fromJson(bytes).object());
    std::printf("month read (decode + records): %.1f ms\n", ms(timer));

    HrTabDayView view;
    view.resize(1300, 900);
    view.show();
    timer.restart();
    view.showMonth(*month, kYear, kMonth, 10, false);
    view.list()->viewport()->repaint();
    std::printf("day view shown and painted: %.1f ms\n", ms(timer));

    timer.restart();
    view.showMonth(*month, kYear, kMonth, 10, false);
    view.list()->viewport()->repaint();
    std::printf("silent reload applied and painted: %.1f ms\n", ms(timer));

    timer.restart();
    view.showMonth(*month, kYear, kMonth, 11, false);
    view.list()->viewport()->repaint();
    std::printf("day switch: %.1f ms\n", ms(timer));
    return 0;
}
