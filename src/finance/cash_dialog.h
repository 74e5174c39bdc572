#pragma once

#include "core/ui/card_dialog.h"

#include <QCoro/QCoroTask>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame of the cash screens' dialogs: a rounded dark card of a fixed width over the window of the screen
// that opens it, a title, rows added from the top and a row of text buttons at the foot.
class CashDialog : public CardDialog
{
public:
    CashDialog(QWidget *context, int width, const QString &title);

    QVBoxLayout *content() const { return m_content; }
    QLabel *addText(const QString &text, const QColor &color, int pixelSize = 14, bool bold = false);
    // Adds a text button at the right end of the foot row.
    QPushButton *addButton(const QString &text, const QColor &color, bool bold);
    // Opens the dialog (as a popup that a click outside rejects, or modal) and completes with its result;
    // the dialog deletes itself afterwards.
    static QCoro::Task<int> run(CashDialog *dialog, bool popup);

private:
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
};
