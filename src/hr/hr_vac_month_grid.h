#pragma once

#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <functional>

class QPainter;

// Paints the cell of one day into its square.
using VacCellPainter = std::function<void(QPainter &painter, const QRectF &cell, const QDate &day)>;

// One month as a calendar seven cells wide: the title, the weekday header (Monday first) and the days. It is
// painted, never built of widgets, so a year of months or a list of hundreds of cards costs no widget per
// day; the painting and the hit test read the same geometry.
struct VacMonthLayout
{
    int year = 0;
    int month = 1;
    int cellSize = 24;
    bool showYear = false;

    bool compact() const { return cellSize < 22; }
    // Always room for six weeks, so months side by side line up.
    QSize size() const;
    QRectF cellRect(const QDate &day) const;
    // The day under a point relative to the month's top left; an invalid date between or outside the days.
    QDate dayAt(const QPointF &point) const;
    void paint(QPainter &painter, const QPointF &topLeft, const VacCellPainter &cell) const;

private:
    qreal titleHeight() const;
    qreal headerHeight() const;
    qreal daysTop() const;
};

// A month of the year dialog: paints its days with the cell function and reports clicks and the day under the
// mouse; from the keyboard the arrows walk its days and Enter or Space taps one.
class VacMonthGrid : public QWidget
{
    Q_OBJECT

public:
    VacMonthGrid(int year, int month, int cellSize, VacCellPainter cell, bool showYear,
                 QWidget *parent = nullptr);

    QSize sizeHint() const override { return m_layout.size(); }

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void dayClicked(const QDate &day);
    void dayHovered(const QDate &day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    VacMonthLayout m_layout;
    VacCellPainter m_cell;
    QDate m_hovered;
    QDate m_keyDay; // the day the arrows stand on
};
