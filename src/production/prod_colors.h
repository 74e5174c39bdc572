#pragma once

#include <QColor>

// The item passport's softer amber for work under way (the other screens' waiting colour is Theme::kAmber).
namespace ProdColors {
inline const QColor kPassportWait{0xFFF5C451};
} // namespace ProdColors
