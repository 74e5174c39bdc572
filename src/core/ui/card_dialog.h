#pragma once

#include "core/ui/theme.h"

#include <QDialog>
#include <QPointer>

class WindowBarrier;

// The card a CardDialog is drawn as: its corner radius (0: a square card) and its border colour (transparent:
// no border).
struct CardFrame
{
    qreal radius = 14;
    QColor border = Theme::kBorder;
};

// A dialog drawn as the program's card over the page it opens on: no window frame (its title, where it has
// one, is a line of the card), a see-through window with the surface colour in rounded corners and, unless
// told otherwise, a thin border; the widgets in it take the surface as their window colour. Every dialog of
// the program is one.
//
// While shown it keeps to the window it opens over: as the window is resized or moved the card keeps its
// place over it in proportion (a centred one stays centred), and none is left past the window's edges.
//
// Enter presses a command button in focus, as Space does ("Отмена" cancels, "×" clears); from anywhere else (a
// field, a list, a mark chip, a toggle) it presses the dialog's own action, the push button it names with
// setDefault(true), and nothing while that action is disabled. Only a dialog that names no action (a question)
// gives Enter to a mark chip in focus. So Enter never sends a form from its cancel, and in a field or on a
// mark it does what the form's own action does.
//
// A dialog opens with the focus where one works on it (firstWorkingStop: a field, a list, a calendar), never
// on an icon of its head, unless it placed the focus itself.
//
// A dialog closed by a click lets the second click of a double-click do nothing (SecondClick).
class CardDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CardDialog(QWidget *parent, CardFrame frame = {});
    ~CardDialog() override;

    // The black over the window behind a dialog, unless the dialog asks for its own.
    static constexpr qreal kShade = 0.54;

    // While the dialog is shown, the window it opens over is shaded with black at this opacity (0 to 1), so
    // that the card stands out from cards of the same colour behind it; a click on the shade does nothing
    // unless the caller connects the barrier's press. 0 leaves the window as it is.
    void setBarrier(qreal opacity);
    // The shade while the dialog is shown, otherwise none.
    WindowBarrier *barrier() const;

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keepOver(const QRect &before);
    void keepInside();

    CardFrame m_frame;
    QPointer<QWidget> m_over; // the window it opens over, watched while it is shown
    qreal m_barrierOpacity = kShade;
    QPointer<WindowBarrier> m_barrier;
};
