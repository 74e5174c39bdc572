#pragma once

#include <QString>

// The Russian month name in the genitive, as a day is written ("15 декабря"), for months 1 to 12; "" outside.
QString ruMonthGenitive(int month);
