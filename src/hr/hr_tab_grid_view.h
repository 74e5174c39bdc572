#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class HrTabGridModel;
class QTableView;
struct HrTabMonth;

class HrTabGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit HrTabGridDelegate(HrTabGridModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    HrTabGridModel *m_model;
};

// "Месяц": every person and every day of the month in one painted grid, the legend under it.
class HrTabGridView : public QWidget
{
    Q_OBJECT

public:
    explicit HrTabGridView(QWidget *parent = nullptr);

    void showMonth(const HrTabMonth &month, int year, int monthNumber);
    HrTabGridModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // The person's index among the month's employees and the date.
    void cellClicked(int employee, const QString &ymd);
    void terminalClicked(int employee, const QString &ymd);

private:
    void applySizes();
    // What a click on a cell of the grid does.
    void clickCell(int row, int column);

    QTableView *m_table = nullptr;
    HrTabGridModel *m_model = nullptr;
};
