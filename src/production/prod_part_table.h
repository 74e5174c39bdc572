#pragma once

#include "core/records/prod_item.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPainter;

// The part rows of one group card with their column header, painted as one view: a cutting block of hundreds
// of parts costs one widget, not a widget per row and chip. Taps and tooltips find their cell by position.
class ProdPartTable : public QWidget
{
    Q_OBJECT

public:
    struct Config
    {
        bool showDxf = false;
        bool showPdf = false;
        bool isMech = false;
        QStringList stages; // the area's stage words
        QString area;
        const QSet<qint64> *selected = nullptr;             // the screen's selection, read at paint time
        std::function<void(const ProdItem &, bool)> onDone; // empty: no done column
        std::function<void(const ProdItem &, bool)> onPick; // empty: no pick column
        std::function<void(const ProdItem &)> onDxf;
        std::function<void(const ProdItem &)> onPdf;
    };

    ProdPartTable(QList<ProdItem> items, Config config, QWidget *parent = nullptr);

    const QList<ProdItem> &items() const { return m_items; }
    bool hasPick() const { return bool(m_config.onPick); }
    bool hasDone() const { return bool(m_config.onDone); }
    // The group's items that can be picked (not in supply), and whether all of them are.
    QList<ProdItem> freeItems() const;
    bool allPicked() const;
    // Picks every free item, or unpicks them all when all were picked.
    void toggleAll();

    // What a tap at a point would do, and the tooltip there (for tests and the event handlers).
    QString toolTipAt(const QPoint &point) const;
    bool tapAt(const QPoint &point);
    // The top-left corner of a row's cell of the given kind (header row -1); tests tap there.
    enum class Cell { Pick, Done, Pdf, Dxf };
    QPoint cellPoint(int row, Cell cell) const;

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Zone
    {
        QRectF rect;
        QString tip;
        std::function<void()> action;
        Cell cell = Cell::Pick;
        bool isCell = false;
    };
    struct Columns
    {
        QList<std::pair<QString, qreal>> header; // label, width
        qreal pick = 0, pp = 0, name = 0, designation = 0, qty = 0, thickness = 0, material = 0, route = 0,
              due = 0, done = 0, pdf = 0, dxf = 0;
    };

    Columns columns(qreal width) const;
    qreal rowHeight(const ProdItem &item, const Columns &cols) const;
    void relayout();
    // Paints one row at top (when a painter is given) and lists its tap and tooltip zones.
    void layoutRow(int index, qreal top, const Columns &cols, QPainter *painter, QList<Zone> *zones) const;
    void layoutHeader(const Columns &cols, QPainter *painter, QList<Zone> *zones) const;
    QList<Zone> zonesAt(const QPoint &point) const;
    bool picked(const ProdItem &item) const;
    bool doneHere(const ProdItem &item) const;
    bool finishesHere(const ProdItem &item) const;

    QList<ProdItem> m_items;
    Config m_config;
    QList<qreal> m_tops; // the top of each row; one more entry for the bottom
    int m_layoutWidth = -1;
};
