#pragma once

#include "core/records/prod_item.h"
#include "core/ui/painted_rows.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// The part rows of one group card of an area screen with their column header, painted as one view.
class ProdPartTable : public PaintedRows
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

    // The height of a table of plain rows (no chip under the name, the route on one line), what a table
    // mostly is; for a card that stands in until it is built.
    static int plainHeight(int rows);

    const QList<ProdItem> &items() const { return m_items; }
    // The group's items that can be picked (not in supply).
    QList<ProdItem> freeItems() const;
    // Picks every free item, or unpicks them all when all were picked.
    void toggleAll();

    // The centre of a row's cell of the given kind (header row -1); tests tap there.
    enum class Cell { Pick, Done, Pdf, Dxf };
    QPoint cellPoint(int row, Cell cell) const { return zonePoint(row, int(cell)); }

    // As wide as the columns need to show each designation and each stage of a route whole.
    QSize minimumSizeHint() const override;

    struct TestSeam; // defined by the tests alone

protected:
    int rowCount() const override { return int(m_items.size()); }
    qreal headerHeight() const override;
    qreal rowHeight(int row, qreal width) const override;
    void layoutHeader(QPainter *painter, QList<Zone> *zones) const override;
    void layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const override;

private:
    struct Columns
    {
        QList<std::pair<QString, qreal>> header; // label, width
        qreal pick = 0, pp = 0, name = 0, designation = 0, qty = 0, thickness = 0, material = 0, route = 0,
              due = 0, done = 0, pdf = 0, dxf = 0;
    };

    // The least widths of the columns that share the room left by the fixed ones.
    struct Least
    {
        qreal name = 0, designation = 0, route = 0;
    };
    Least leastColumns() const;

    bool hasPick() const { return bool(m_config.onPick); }
    bool hasDone() const { return bool(m_config.onDone); }
    // Whether every free item is picked.
    bool allPicked() const;
    // The column widths at a width (the last one asked is kept: every row of a layout pass asks it).
    const Columns &columns(qreal width) const;
    bool picked(const ProdItem &item) const;
    bool doneHere(const ProdItem &item) const;
    bool finishesHere(const ProdItem &item) const;

    QList<ProdItem> m_items;
    Config m_config;
    mutable Columns m_columns;
    mutable qreal m_columnsWidth = -1;
    mutable std::optional<Least> m_least; // measured once: the items do not change
};
