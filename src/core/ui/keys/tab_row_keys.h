#pragma once

#include <functional>

class QWidget;

// A row of tabs drawn by hand made one stop of Tab, as a tab bar is: Left and Right choose the tab beside the
// chosen one with `choose`, as a click on it does; Enter and Space choose the chosen tab again (a click on
// it). `chosen` and `count` tell where the row stands.
void tabRowKeys(QWidget *row, std::function<int()> chosen, std::function<int()> count,
                std::function<void(int)> choose);
