#pragma once

#include "hr/hr_staff_api.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;

// The register's rows: the visible records and whether pay is shown.
class HrEmployeesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(QList<HrEmployee> records, bool withPay, const QDate &today);
    const HrEmployee &at(int row) const { return m_records.at(row); }
    const QList<HrEmployee> &records() const { return m_records; }
    bool withPay() const { return m_withPay; }
    QDate today() const { return m_today; }
    // The widest name with its marks (up to a limit) and the widest pay of the records, as painted.
    qreal widestName() const { return m_widestName; }
    qreal widestPay() const { return m_widestPay; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<HrEmployee> m_records;
    bool m_withPay = false;
    QDate m_today;
    qreal m_widestName = 0;
    qreal m_widestPay = 0;
};

// Paints one register row from its record: no widget per row, so 2,000 people scroll as lightly as 20.
class HrEmployeeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 44;
    static constexpr int kRowGap = 6;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The column captions above the rows, laid out as the delegate lays out the cells.
class HrEmployeesHeader : public QWidget
{
    Q_OBJECT

public:
    explicit HrEmployeesHeader(QListView *view, QWidget *parent = nullptr);
    void setWithPay(bool withPay);
    QStringList captions() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QListView *m_view;
    bool m_withPay = false;
};

// The x spans of the columns inside a row of the given width: each at least as wide as its caption and as the
// name, the birth date with the age and the pay it shows whole; "ТАБ. №" fixed, the others share the rest.
QList<std::pair<qreal, qreal>> hrEmployeeColumns(qreal width, const HrEmployeesModel &model);
// The column captions, "ОПЛАТА ТРУДА" last where pay is shown.
QStringList hrEmployeeCaptions(bool withPay);
