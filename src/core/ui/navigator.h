#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

#include <QCoro/QCoroTask>

// The stack of full-window screens in the main window. A screen pushes the next one, and goes back with pop,
// optionally handing a result (such as "changed") to the screen that opened it.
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

private:
    void discard(QWidget *screen, const QVariant &result);
};
