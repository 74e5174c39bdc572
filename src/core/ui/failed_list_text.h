#pragma once

#include <QString>

// The words of a list whose load failed while it holds nothing.
QString failedListText();
