#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

#include <QCoro/QCoroTask>

// The stack of full-window screens in the main window. A screen pushes the next one, and goes back with pop,
// optionally handing a result (such as "changed") to the screen that opened it.
// The keyboard follows the stack: a screen opens with the focus where one works on it (the field it chose, or
// its first stop that is no button, so Enter or Space right away never leaves, logs out or acts), Escape that
// no control of the screen takes goes back one step, and the focus returns to the control that opened the
// screen when it closes. A control in focus that an action takes away (a card moved on) leaves the focus
// where one works on the screen, never on its back arrow.
class Navigator : public QStackedWidget
{
    Q_OBJECT

public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator a widget is shown in (nullptr when it is in none).
    static Navigator *of(const QWidget *widget);

    void push(QWidget *screen);
    // Pushes a screen and finishes with the result it is popped with (an invalid QVariant when none was given
    // or the screen went away otherwise).
    QCoro::Task<QVariant> pushForResult(QWidget *screen);
    // Removes the top screen; the one below shows again. The root screen is never popped.
    void pop(const QVariant &result = QVariant());
    // Puts screen in place of the top one (the login screen giving way to the home panel).
    void replace(QWidget *screen);

    // Puts screen in place of the whole stack: nothing of the previous session stays below it (logout).
    void resetTo(QWidget *screen);

    QWidget *top() const;
    int depth() const { return count(); }

Q_SIGNALS:
    void popped(QWidget *screen, const QVariant &result);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void discard(QWidget *screen, const QVariant &result);
    // The focus on `screen` as it shows: on `placed` when the screen put it there itself, else where one
    // works on it (focusWhereOneWorks), held by the screen itself (where keys do nothing) until such a stop
    // shows: a screen that opens on a spinner gets the focus on its first stop once what it read is shown.
    static void focusScreen(QWidget *screen, QWidget *placed);
    // A control in focus that goes away leaves the focus where one works on the top screen, not in its
    // title bar.
    void keepFocusOnScreen(QWidget *old, QWidget *now);

    // The control that had the focus when each screen was pushed over it.
    QHash<const QWidget *, QPointer<QWidget>> m_openers;
};
