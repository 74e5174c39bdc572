#pragma once

#include "tasks/task_host.h"

// Whether the card or the side panel still waits for the task's first read (its progress indicator shows).
struct TaskHost::TestSeam
{
    static bool isLoading(const TaskHost &host) { return host.reading(); }
};
