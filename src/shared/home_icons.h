#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The line icons of the control panel's and the section hubs' tiles.
enum class HomeIcon {
    Chat,
    Lorry,
    Factory,
    People,
    Engineer,
    Route,
    Bank,
    Gear,
    AccountGear,
    Info,
    ArchiveBox,
    Wallet,
    BarChart,
    CalendarNote,
    Receipt,
    CashRegister,
    Checklist,
    Banknotes,
    Calculator,
    Office,
    Padlock,
};

void paintHomeIcon(QPainter &painter, HomeIcon icon, const QRectF &box, const QColor &color);
