#pragma once

#include <QString>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class ScreenTitleBar;

// What the cash screens share around their content: the title bar, and a body that shows a spinner until
// the first answer (page 0) and the page afterwards (page 1).
struct CashScreenFrame
{
    ScreenTitleBar *titleBar = nullptr;
    QStackedWidget *body = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *pageLayout = nullptr;
};

CashScreenFrame buildCashScreenFrame(QWidget *screen, const QString &title);
// The line under what the page holds so far that tells what went wrong (hidden text until then).
QLabel *addCashMessageLine(const CashScreenFrame &frame, const QString &objectName);
// A scrolling list under what the page holds so far; the layout the cards go into.
QVBoxLayout *addCashCardList(const CashScreenFrame &frame);
