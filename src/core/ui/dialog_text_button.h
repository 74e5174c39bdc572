#pragma once

#include <QFont>

class QBoxLayout;
class QColor;
class QDialog;
class QPushButton;
class QString;
class QWidget;

// The flat text button of the program's small question dialogs ("Отмена", "Удалить", "Назад", …), with a
// faint hover background.
QPushButton *dialogTextButton(QWidget *parent, const QString &text, const QColor &color,
                              QFont::Weight weight);

// The filled action button beside them ("Сохранить", "ЗАПИСАТЬ", …): white bold text on the colour, a
// border-coloured ground while disabled.
QPushButton *dialogFilledButton(QWidget *parent, const QString &text, const QColor &ground);

// The foot of a form dialog, added to its layout: "Отмена", which rejects the dialog, and the action in the
// accent colour, both at the right; named "cancel" and `actionName`. The action is the dialog's default,
// which Enter presses from anywhere in the form. The caller connects the action.
struct DialogButtons
{
    QPushButton *cancel;
    QPushButton *action;
};
DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout, const QString &actionText,
                               const QString &actionName);
