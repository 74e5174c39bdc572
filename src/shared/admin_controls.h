#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QStyleOptionViewItem;
class QPushButton;
class QToolButton;
class QWidget;

// The inputs and buttons that the dictionary editors share.

// A text input with the hint; width 0 lets it fill the free width.
QLineEdit *adminInput(const QString &hint, int width, QWidget *parent);
// An input with a search icon at its left.
QLineEdit *adminSearchInput(const QString &hint, int width, QWidget *parent);
// The red "Добавить" button with a plus.
QPushButton *adminAddButton(QWidget *parent);
// A grey note (plain text, wrapping).
QLabel *adminNote(const QString &text, QWidget *parent);
// The progress indicator of a list being read.
QProgressBar *adminProgress(QWidget *parent);
// The width of a list row: the list's viewport, whether a scroll bar shows or not.
int listRowWidth(const QStyleOptionViewItem &option);
// The title bar's round refresh button (icon only, the tooltip names what it does).
QToolButton *adminRefreshButton(const QString &tooltip, QWidget *parent);
