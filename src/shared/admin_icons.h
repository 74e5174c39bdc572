#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The line icons of the administration screens, painted in code.
enum class AdminIcon {
    PersonPlus,
    Shield,
    Book,
    History,
    Drives,
    CloudUp,
    Phone,
    Factory,
    Bank,
    People,
    Flag,
    Hash,
    NameBadge,
    Calendar,
    BoxTree,
    CalendarTick,
    PriceTag,
    Pencil,
    Bin,
    Search,
    Plus,
    BrokenLink,
    ArrowRight,
    Lock,
    Folder,
    Chevron,
    Cross,
    Refresh,
    Copy,
    Check,
    Hourglass,
    SubArrow,
    Eye,        // open: the text shows
    EyeCrossed, // struck through: the text is hidden
};

void paintAdminIcon(QPainter &painter, AdminIcon icon, const QRectF &box, const QColor &color);
QIcon adminIcon(AdminIcon icon, const QColor &color, int size = 18);
