#pragma once

#include "procurement/task_board_screen.h"

// Whether a board still waits for its lists' first answer.
struct TaskBoardScreen::TestSeam
{
    static bool isLoading(const TaskBoardScreen &board)
    {
        return board.m_read.stage() == ReadStatus::Stage::Reading;
    }
};
