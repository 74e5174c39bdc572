#pragma once

#include "shared/chat/emoji_picker.h"

struct EmojiButton::TestSeam
{
    // The popup's grid as it would open: the tests pick from it.
    static QWidget *popupContent(const EmojiButton &button) { return button.m_content; }
};
