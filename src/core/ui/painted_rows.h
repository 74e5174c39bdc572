#pragma once

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class QPainter;

// Rows painted as one widget: a table of hundreds of rows costs one widget, not a widget
// per row, cell and chip. A subclass says how tall each row is and paints it; taps, tooltips and the hand
// cursor find their zone by position, from the same code that paints (so the two cannot drift apart). The
// rows are one stop of Tab: the arrows walk the zones a tap acts on, Enter or Space acts on the current one.
class PaintedRows : public QWidget
{
    Q_OBJECT

public:
    // The tooltip at a point (for tests and the event handlers).
    QString toolTipAt(const QPoint &point) const;

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

    struct TestSeam; // defined by the tests alone

protected:
    // A tap or tooltip area of a row; `cell` names the kind of control for look-ups (-1: none).
    struct Zone
    {
        QRectF rect;
        QString tip;
        std::function<void()> action;
        int cell = -1;
    };

    explicit PaintedRows(QWidget *parent = nullptr);

    virtual int rowCount() const = 0;
    virtual qreal headerHeight() const { return 0; }
    virtual qreal rowHeight(int row, qreal width) const = 0;
    // The width the rows read best at, offered as the size hint's width until a layout gives the widget one:
    // the layouts measure the rows at the widths their hints add up to, and a narrow guess wraps every row.
    // 0: no such width (the hint takes the widget's width).
    virtual int preferredWidth() const { return 0; }
    // Paint (when a painter is given) and list the zones (when a list is given) of the header or a row.
    virtual void layoutHeader(QPainter *painter, QList<Zone> *zones) const;
    virtual void layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const = 0;

    // The centre of a row's first zone of the given kind (header row -1: its first zone); (-1, -1) if none.
    QPoint zonePoint(int row, int cell) const;
    // Row heights must be measured again (the data or what they depend on changed).
    void rowsChanged();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A height measured at a width; width -1: none.
    struct Measured
    {
        int width = -1;
        int height = 0;
    };

    // Does what a tap at the point does; false when nothing is there.
    bool tapAt(const QPoint &point);
    void ensureLayout() const;
    QList<Zone> zonesAt(const QPoint &point) const;
    // Every zone a tap acts on, the header's first, in the order the keys walk them.
    QList<Zone> keyZones() const;
    void actOnKeyZone();

    mutable QList<qreal> m_tops; // the top of each row; one more entry for the bottom
    mutable int m_layoutWidth = -1;
    // The heights last asked of heightForWidth: a first layout asks at several widths, each more than once.
    mutable std::array<Measured, 4> m_measured;
    mutable size_t m_nextMeasured = 0;
    int m_keyZone = -1; // the zone the keys stand on, among keyZones()
};
