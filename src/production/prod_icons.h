#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The line icons of the production screens, drawn in code on a 24 × 24 grid.
enum class ProdIcon {
    ChevronDown,
    ChevronRight,
    Cart,
    Check,
    CheckCircle,
    Circle,
    CheckboxOn,
    CheckboxOff,
    Box,
    Truck,
    Hourglass,
    Flame,
    Warning,
    Pdf,
    Download,
    Forum,
    Print,
    Bin,
    Undo,
    Arrow,
    Refresh,
    Search,
    ExpandAll,
    CollapseAll,
    Checklist,
    Highlight,
    Gear,
    Rocket,
    Wrench,
    Bolt,
    Calculator,
    Construction,
    Tree,
    Document,
    Info,
    Close,
    Lock,
    AddBox,
    Folder,
    Pencil,
    Inbox,
};

// The icon as a pixmap `size` pixels square at the screen's pixel ratio.
QPixmap prodIcon(ProdIcon icon, const QColor &color, int size);
// The icon painted into rect (for views that paint their rows).
void paintProdIcon(QPainter &painter, ProdIcon icon, const QRectF &rect, const QColor &color);
