#pragma once

#include <QString>

// The words of a list whose load failed while it holds nothing; `answered` when the server answered with an
// error rather than not at all.
QString failedListText(bool answered = false);
// The short note of a list whose last load failed while it keeps what it showed: no connection, or an error
// the server answered with.
QString failedListNote(bool answered);
