#pragma once

#include <QString>

// "участник", "участника" or "участников" for a group of n members (the group screens and the pane's header).
QString memberWord(qint64 n);
