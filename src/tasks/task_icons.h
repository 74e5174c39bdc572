#pragma once

// The chat views still name the task icons by their former place; the icons themselves are in shared/.
#include "shared/task_icons.h"
