#pragma once

#include "core/ui/read_state.h"
#include "hr/hire_fire_dialog.h"

// Whether the dialog still waits for the staff register it offers.
struct FireDialog::TestSeam
{
    static bool isLoading(const FireDialog &dialog) { return dialog.m_read.underWay(); }
};
