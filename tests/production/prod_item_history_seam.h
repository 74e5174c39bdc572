/*
 * Gives tests a view of the dialog's m_journal: whether its read is still running and whether it
 * has failed.
 */
#pragma once

#include "production/prod_item_history_dialog.h"

// Where the dialog's journal read stands.
struct ProdItemHistoryDialog::TestSeam
{
    static bool isLoading(const ProdItemHistoryDialog &dialog)
    {
        return dialog.m_journal.stage() == ReadStatus::Stage::Reading;
    }
    static bool journalFailed(const ProdItemHistoryDialog &dialog) { return dialog.m_journal.failed(); }
};
