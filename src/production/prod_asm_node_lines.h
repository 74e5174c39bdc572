#pragma once

#include "core/records/prod_item.h"
#include "core/ui/painted_rows.h"
#include "production/prod_asm.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the heading line of a numbered node shows on the assembly card.
struct ProdAsmNodeLine
{
    qint64 nodeId = 0;
    qint64 table = 0; // the project holding the node's table; 0: none, the node cannot be opened
    bool open = false;
    QString code;  // the designation, else the node number
    QString title; // prodNodeTitle
    bool blankName = false;
    QString statusLabel;
    QColor statusColor;
    std::optional<ProdAsmReady> ready; // only for a node with a table
    QString positions;
    QString due;

    bool hasTable() const { return table > 0; }
};
ProdAsmNodeLine prodAsmNodeLine(const ProdItem &node, qint64 table, bool open);

// Node heading lines painted as one view: a machine of dozens of nodes costs one widget instead of a dozen
// per node. Framed, each line carries its own outline (the closed nodes of a card, one under another);
// unframed, a single line heads an open node's block, whose outline is the block's.
class ProdAsmNodeLines : public PaintedRows
{
    Q_OBJECT

public:
    enum class Cell { Line, Ready };

    ProdAsmNodeLines(QList<ProdAsmNodeLine> lines, bool framed, std::function<void(qint64 nodeId)> onToggle,
                     QWidget *parent = nullptr);

    // The height of one line, without the gap between framed lines.
    static int lineHeight();
    static constexpr int kGap = 6;

    const QList<ProdAsmNodeLine> &lines() const { return m_lines; }
    // The centre of a line's cell of the given kind; (-1, -1) when the line has none.
    QPoint cellPoint(int row, Cell cell) const { return zonePoint(row, int(cell)); }

protected:
    int rowCount() const override { return int(m_lines.size()); }
    qreal rowHeight(int row, qreal width) const override;
    void layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const override;

private:
    QList<ProdAsmNodeLine> m_lines;
    bool m_framed;
    std::function<void(qint64)> m_onToggle;
};
