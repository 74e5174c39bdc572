#pragma once

#include <QKeyEvent>

// Return, or Enter on the keypad, with no modifier held: the key that presses, opens or answers.
inline bool isPlainEnter(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
