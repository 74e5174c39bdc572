#pragma once

#include <QProxyStyle>

// The program's widget style: Fusion, with the thin vertical scroll bar (no arrow buttons, a rounded handle
// on a transparent groove), the framed tooltip of the dark look, and buttons, fields, drop-downs and check
// boxes with edges that show on the dark ground (ControlLook). Drawn by the style itself, so no widget pays
// for an application-wide style sheet.
class AppStyle : public QProxyStyle
{
public:
    AppStyle();

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     const QPoint &point, const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

private:
    void drawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
};
