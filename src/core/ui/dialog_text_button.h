#pragma once

#include <QFont>

class QColor;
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
