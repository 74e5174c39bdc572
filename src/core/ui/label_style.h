#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The text colour of a label, button or input, kept in its palette so a later look-up (and a test) reads it.
void setTextColor(QWidget *widget, const QColor &color);

// A plain-text label in the body face at `px` pixels, in the given colour, named for look-ups.
QLabel *styledLabel(const QString &text, const QColor &color, int px, bool bold, QWidget *parent,
                    const QString &name = {});
