#pragma once

#include "core/records/prod_item.h"
#include "core/ui/painted_rows.h"
#include "production/prod_icons.h"

#include <QList>

#include <functional>

// The part rows of a node's table (the assembly area and the production report), painted as one view: a
// table of a thousand parts costs one widget.
class ProdNodePartRows : public PaintedRows
{
    Q_OBJECT

public:
    struct Config
    {
        // The assembly area: the green bar, quantity, route, due date, drawing and the done toggle of its own
        // parts; the rows another area finishes are drawn faint.
        std::function<void(const ProdItem &, bool done)> mark;
        std::function<void(const ProdItem &)> openPdf;
        // The report: the passport chip of each row, opened with the rows' path line over this view.
        QString pathLine;
        std::function<void(const ProdItem &, const QString &pathLine, QWidget *from)> passport;
    };
    enum class Cell { Done, Pdf, Passport };

    ProdNodePartRows(QList<ProdItem> items, Config config, QWidget *parent = nullptr);

    const QList<ProdItem> &items() const { return m_items; }
    const QString &pathLine() const { return m_config.pathLine; }
    // The centre of a row's control of the given kind; (-1, -1) when the row has none.
    QPoint cellPoint(int row, Cell cell) const { return zonePoint(row, int(cell)); }

protected:
    int rowCount() const override { return int(m_items.size()); }
    qreal rowHeight(int row, qreal width) const override;
    void layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const override;

private:
    bool isAssembly() const { return bool(m_config.mark); }
    void layoutAssembly(const ProdItem &item, const QRectF &rect, QPainter *painter,
                        QList<Zone> *zones) const;
    void layoutReport(const ProdItem &item, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const;

    QList<ProdItem> m_items;
    Config m_config;
};

// The icon of an assembly state code ("done", "kompl", "work").
ProdIcon prodAsmStateIcon(const QString &code);

// The rows of a table directly under the row parentId (0: the table's top level).
QList<ProdItem> prodChildrenOf(const QList<ProdItem> &table, qint64 parentId);

// Walks the rows of a table level in order: each node goes to onNode, each run of other rows between them to
// onParts as one list.
void prodEachPartRun(const QList<ProdItem> &rows, const std::function<void(const ProdItem &node)> &onNode,
                     const std::function<void(const QList<ProdItem> &parts)> &onParts);
