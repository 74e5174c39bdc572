#include "production/production_hub_screen.h"

#include "core/ui/hub_tile.h"
#include "cutting/cut_calc_screen.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A calculator: the body, its display and two rows of keys.
void paintCalculator(QPainter &p, const QRectF &box, const QColor &color)
{
    p.save();
    p.setPen(QPen(color, box.width() / 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF body =
        box.adjusted(box.width() * 0.18, box.height() * 0.06, -box.width() * 0.18, -box.height() * 0.06);
    p.drawRoundedRect(body, box.width() / 10, box.width() / 10);
    const qreal inset = body.width() * 0.18;
    p.drawRect(
        QRectF(body.left() + inset, body.top() + inset, body.width() - 2 * inset, body.height() * 0.2));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawPoint(QPointF(body.left() + inset + col * (body.width() - 2 * inset) / 2,
                                body.top() + body.height() * (0.58 + row * 0.2)));
    p.restore();
}

} // namespace

ProductionHubScreen::ProductionHubScreen(const QString &, bool, bool, bool, bool, bool, bool, bool, bool,
                                         bool, QWidget *parent)
    : HubPage(u"Производство"_s, parent)
{
    static const HubTile::Look kLook{
        .size = QSize(240, 152), .padding = 22, .iconGap = 16, .titleLines = 1, .subtitleLines = 2};
    addTile(new HubTile(
        kLook, paintCalculator, u"Расчёты"_s, u"Металл на заказ, раскладки, машинное время"_s,
        [this] { open(new CutCalcScreen); }, this));
}
