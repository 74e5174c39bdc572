#include "core/ui/tinted_pill.h"

#include "core/ui/label_style.h"
#include "core/ui/legible_ink.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr double kGroundAlpha = 0.15;
constexpr double kBorderAlpha = 0.5;
} // namespace

QWidget *tintedPill(const QString &text, const QColor &color, int px, const QPixmap &icon, QWidget *parent)
{
    auto *pill = new QWidget(parent);
    pill->setObjectName(u"tintedPill"_s);
    pill->setAttribute(Qt::WA_StyledBackground);
    QColor ground = color;
    ground.setAlphaF(kGroundAlpha);
    QColor border = color;
    border.setAlphaF(kBorderAlpha);
    // By class, not by name: callers rename the pill for look-ups, and the labels inside must stay bare.
    pill->setStyleSheet(u".QWidget { background: %1; border: 1px solid %2; border-radius: 7px; }"_s.arg(
        Theme::css(ground), Theme::css(border)));
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(7, 2, 7, 2);
    row->setSpacing(4);
    if (!icon.isNull()) {
        auto *mark = new QLabel(pill);
        mark->setPixmap(icon);
        row->addWidget(mark);
    }
    // A dark colour would not read on its own tint: its text is lightened as far as it takes.
    const QColor ink = legibleInk(color, Theme::mix(Theme::kSurface, color, kGroundAlpha));
    row->addWidget(styledLabel(text, ink, px, true, pill, u"text"_s));
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}
