#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Line icons of the HR screens, painted in code on a 24 × 24 grid so they need no emoji font.
enum class HrIcon {
    Badge,
    ClipboardTick,
    CalendarPage,
    Document,
    Umbrella,
    ListTick,
    Search,
    Download,
    Hourglass,
    PersonAdd,
    Cake,
    Clock,
    Calendar,
    Lock,
    Pencil,
    DocumentTick,
    Undo,
    PersonRemove,
    Bin,
    Block,
    Chevron,
    ChevronDown,
    ChevronUp,
    Refresh,
    DoubleTick,
    Upload,
    Eye,
    Plus,
    Printer,
    Cross
};

void paintHrIcon(QPainter &painter, HrIcon icon, const QRectF &box, const QColor &color);
QIcon hrIcon(HrIcon icon, const QColor &color, int size = 18);
