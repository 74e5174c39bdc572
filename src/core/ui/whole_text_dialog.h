#pragma once

class QString;
class QWidget;

// A text too long to lay out where it stands (a message of a megabyte) shown whole, on request, in a card of
// its own: a read-only text box that lays out only what it shows, and «Закрыть».
void showWholeText(QWidget *over, const QString &text);
