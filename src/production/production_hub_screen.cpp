#include "production/production_hub_screen.h"

#include "core/ui/hub_tile.h"
#include "cutting/cut_calc_screen.h"
#include "production/prod_area_screen.h"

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

// A work area's queue: three stacked blocks.
void paintQueue(QPainter &p, const QRectF &box, const QColor &color)
{
    p.save();
    p.setPen(QPen(color, box.width() / 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal h = box.height() * 0.22;
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(box.left() + box.width() * 0.12,
                                 box.top() + box.height() * 0.1 + i * h * 1.3, box.width() * 0.76, h),
                          h / 4, h / 4);
    p.restore();
}

} // namespace

ProductionHubScreen::ProductionHubScreen(const QString &email, bool /*canManageProd*/, bool /*canProdReport*/,
                                         bool /*canProdCut*/, bool /*canProdMech*/, bool /*canProdWeld*/,
                                         bool /*canProdAsm*/, bool /*canProdAsup*/, bool canProdEdit,
                                         bool superAdmin, QWidget *parent)
    : HubPage(u"Производство"_s, parent)
{
    static const HubTile::Look kLook{
        .size = QSize(240, 152), .padding = 22, .iconGap = 16, .titleLines = 1, .subtitleLines = 2};
    addTile(new HubTile(
        kLook, paintCalculator, u"Расчёты"_s, u"Металл на заказ, раскладки, машинное время"_s,
        [this] { open(new CutCalcScreen); }, this));
    const bool canEdit = canProdEdit || superAdmin;
    const auto addArea = [&](const QString &title, const QString &name,
                             ProdAreaScreen *(*make)(const QString &, bool)) {
        auto *tile = new HubTile(
            kLook, paintQueue, title, QString(), [this, email, canEdit, make] { open(make(email, canEdit)); },
            this);
        tile->setObjectName(name);
        addTile(tile);
    };
    addArea(u"Задания на резку"_s, u"openCut"_s, &ProdAreaScreen::cutting);
    addArea(u"Участок мехобработки"_s, u"openMech"_s, &ProdAreaScreen::machining);
    addArea(u"Сварочный участок"_s, u"openWeld"_s, &ProdAreaScreen::welding);
}
