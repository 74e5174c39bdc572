#pragma once

#include <QColor>

// The colours that carry meaning in the time sheet, its views and the shift plan.
namespace HrTabColors {

inline const QColor kAttention{0xFFE0912F}; // weekends, marks, work inside a leave, hours still missing
inline const QColor kPlanWork{0xFF4ADE80};  // a planned work day, hours beyond the plan
inline const QColor kPlanOff{0xFFE5484D};   // a planned day off
inline const QColor kSignal{0xFFD32027};    // compensation, a terminal day not counted, input problems
inline const QColor kNight{0xFF6FA8DC};     // night hours
inline const QColor kMuted{0xFF8A8D94};     // headers, secondary texts, fired people

} // namespace HrTabColors
