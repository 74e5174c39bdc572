#include "core/records/list_answer.h"
#include "core/ui/theme.h"
#include "hr/employee_pick_dialog.h"
#include "hr/hr_staff_api.h"
#include "hr/memo_api.h"
#include "hr/memo_card_delegate.h"
#include "hr/memo_list_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>

#include <cstdio>

using namespace Qt::StringLiterals;

// The memos screen under load: 3,000 memos decoded, modelled and first painted, a search keystroke over them;
// the employee picker over 2,000 people opened and narrowed by a keystroke.
namespace {

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray memos()
{
    const QStringList kinds{u"premium"_qs, u"deduction"_qs, u"rate_up"_qs, u"rate_down"_qs};
    QJsonArray items;
    for (int i = 0; i < 3000; ++i)
        items << QJsonObject{
            {u"id"_qs, i + 1},
            {u"kind"_qs, kinds.at(i % 4)},
            {u"empId"_qs, i % 200},
            {u"empFio"_qs, QStringLiteral("Сотрудник%1 Имя Отчество").arg(i % 200)},
            {u"empDept"_qs, QStringLiteral("Участок %1").arg(i % 7)},
            {u"reason"_qs, QStringLiteral("За выполнение сменного задания на %1% в прошлом месяце, "
                                          "без замечаний по качеству")
                               .arg(100 + i % 50)},
            {u"amount"_qs, 1000 + i * 10},
            {u"newRate"_qs, 300 + i % 50},
            {u"fromDate"_qs, u"2026-03-01"_qs},
            {u"status"_qs, i % 3 == 0   ? u"done"_qs
                           : i % 7 == 0 ? u"returned"_qs
                                        : u"approval"_qs},
            {u"createdBy"_qs, u"hr@quilmo.local"_qs},
            {u"approveBy"_qs, i % 2 ? u"director@quilmo.local"_qs : QString()},
            {u"rejectBy"_qs, u"director@quilmo.local"_qs},
            {u"rejectReason"_qs, i % 7 == 0 ? u"Сумма завышена"_qs : QString()},
            {u"names"_qs, QJsonObject{{u"hr@quilmo.local"_qs, u"Инна Кадрова"_qs}}}};
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"memos"_qs, items}}).toJson(QJsonDocument::Compact);
}

QList<HrEmployee> staff()
{
    QList<HrEmployee> out;
    for (int i = 1; i <= 2000; ++i)
        out << HrEmployee::fromJson(
            QJsonObject{{u"id"_qs, i},
                        {u"fio"_qs, QStringLiteral("Сотрудник%1 Имя Отчество").arg(i)},
                        {u"tabNum"_qs, QString::number(1000 + i)},
                        {u"dept"_qs, QStringLiteral("Участок %1").arg(i % 7)},
                        {u"position"_qs, QStringLiteral("Должность %1").arg(i % 30)}});
    return out;
}

// Lays the list out and paints it as the event loop would. A batched layout places its rows batch by batch
// on timer turns, and the view paints no row until the last batch is placed, so a paint straight after
// doItemsLayout() would show an empty list.
void layOutAndPaint(QListView &view)
{
    view.doItemsLayout();
    while (view.model()->rowCount() > 0 && !view.indexAt(QPoint(20, 20)).isValid())
        QApplication::processEvents();
    view.viewport()->grab();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As the client starts: its fonts, style and palette are in place before any screen opens.
    Theme::apply(app);
    const QByteArray body = memos();
    QListView view;
    view.resize(860, 900);
    view.setLayoutMode(QListView::Batched);
    view.setBatchSize(60);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto *model = new MemoListModel(&view);
    view.setModel(model);
    view.setItemDelegate(new MemoCardDelegate(model, &view));
    view.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    // As MemoApi::list reads them: records straight from the answer's bytes.
    const QList<HrMemo> list = readListAnswer<HrMemo>(body, "memos"_L1)->payload.value();
    const double decoded = ms(timer);
    model->setMemos(list, MemoRights{u"hr@quilmo.local"_qs, true, true});
    const double modelled = ms(timer) - decoded;
    layOutAndPaint(view);
    std::printf("3,000 memos decoded, modelled and first painted: %.1f ms (decoded %.1f, modelled %.1f)\n",
                ms(timer), decoded, modelled);

    timer.restart();
    model->setQuery(u"сотрудник1"_qs);
    layOutAndPaint(view);
    std::printf("search keystroke over 3,000 memos (%d left), repainted: %.1f ms\n", model->rowCount(),
                ms(timer));

    const QList<HrEmployee> people = staff();
    timer.restart();
    EmployeePickDialog dialog(nullptr, people);
    dialog.show();
    dialog.grab();
    std::printf("pick dialog over 2,000 employees opened: %.1f ms\n", ms(timer));
    auto *search = dialog.findChild<QLineEdit *>(u"search"_qs);
    timer.restart();
    search->setText(u"12"_qs);
    dialog.grab();
    std::printf("pick dialog keystroke (%s), repainted: %.1f ms\n", "12", ms(timer));
    return 0;
}
