#pragma once

#include <QString>

class LoadStatePage;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class ScreenTitleBar;

// What the cash screens share around their content: the title bar, and a body that shows a spinner until
// the first answer and the page afterwards, or the first read's failure (named "failed") with «Повторить».
struct CashScreenFrame
{
    ScreenTitleBar *titleBar = nullptr;
    LoadStatePage *body = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *pageLayout = nullptr;
};

CashScreenFrame buildCashScreenFrame(QWidget *screen, const QString &title);
// The line under what the page holds so far that tells what went wrong (hidden text until then).
QLabel *addCashMessageLine(const CashScreenFrame &frame, const QString &objectName);
// A scrolling list under what the page holds so far; the layout the cards go into.
QVBoxLayout *addCashCardList(const CashScreenFrame &frame);
// A big bold sum under its small caption, added to a row (what the desk holds, what a sheet paid out); the
// sum's label.
QLabel *addCashBigSum(QBoxLayout *row, const QString &caption, const QString &name, QWidget *parent);
