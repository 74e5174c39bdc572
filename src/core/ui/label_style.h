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

// A message line centred in the width it is given, empty until a screen fills it: a load-state page's failure
// or hint in a screen's own size and colour.
QLabel *centredLabel(const QColor &color, int px, QWidget *parent);
