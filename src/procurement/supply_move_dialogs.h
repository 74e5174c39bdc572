#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The three small dialogs of the payment moves. Each opens over the screen's window; "Отмена", Escape and a
// click beside the dialog all cancel.
namespace SupplyMoveDialogs {

// A title, a grey line and the green confirming button, which Enter presses: true only for that button.
QCoro::Task<bool> confirm(QWidget *screen, QString title, QString line, QString confirmLabel);

// A reason in a three-line field and the red "Вернуть": the trimmed reason, or nothing when cancelled. When
// an empty reason is refused, "Причина не может быть пустой" shows under the field and the dialog stays.
struct ReasonAsk
{
    QString title;
    QString line;
    QString hint;
    bool emptyAllowed = false;
};
QCoro::Task<std::optional<QString>> reason(QWidget *screen, ReasonAsk ask);

// A whole number ("Применить" or Enter): nothing when cancelled or when the text is no whole number.
QCoro::Task<std::optional<qint64>> order(QWidget *screen, QString title);

} // namespace SupplyMoveDialogs
