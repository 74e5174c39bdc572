#include "core/ui/app_style.h"

#include "core/ui/accent_frame.h"
#include "core/ui/control_look.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/theme.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

namespace {

constexpr int kBarWidth = 10;
constexpr int kHandleMinLength = 24;
constexpr int kHandleRadius = 4;

// The thin look is the vertical bar's only; a horizontal bar keeps Fusion's.
bool isThinBar(const QStyleOption *option, const QWidget *widget)
{
    if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option))
        return slider->orientation == Qt::Vertical;
    const auto *bar = qobject_cast<const QScrollBar *>(widget);
    return !option && bar && bar->orientation() == Qt::Vertical;
}

// The handle's place on the whole length of the bar, which has no arrow buttons.
QRect handleRect(const QStyleOptionSlider &bar)
{
    const QRect &rect = bar.rect;
    const int length = rect.height();
    int handle = length;
    if (bar.maximum != bar.minimum) {
        const qint64 range = qint64(bar.maximum) - bar.minimum;
        handle = int(qint64(bar.pageStep) * length / (range + bar.pageStep));
        if (handle < kHandleMinLength || range > INT_MAX / 2)
            handle = kHandleMinLength;
        handle = std::min(handle, length);
    }
    const int top = rect.top() + QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                                 length - handle, bar.upsideDown);
    return {rect.left(), top, rect.width(), handle};
}

// A text field the user types several lines into (a read-only one is a text to read, framed as Fusion frames
// it, on its own ground).
bool isEditableTextArea(const QWidget *widget)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

} // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A text field of several lines is drawn as a field: its rounded frame is filled here, so its text area
    // must leave the fill's corners showing rather than paint a square over them.
    if (isEditableTextArea(widget) && widget->styleSheet().isEmpty())
        static_cast<QAbstractScrollArea *>(widget)->viewport()->setAutoFillBackground(false);
    // Inside a widget that carries a style sheet, Qt's sheet engine draws the bar, and any rule of that sheet
    // that reaches the bar (a bare declaration list does) makes it lay out arrow buttons and a full-length
    // handle of its own. The bar's own rules keep the thin look there; a background stays the outer sheet's.
    if (qobject_cast<QScrollBar *>(widget) && widget->style() != this && widget->styleSheet().isEmpty()) {
        widget->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { width: %1px; }"
                           "QScrollBar::handle:vertical { background: %2; border-radius: %3px;"
                           " min-height: %4px; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }")
                .arg(kBarWidth)
                .arg(Theme::css(Theme::kBorder))
                .arg(kHandleRadius)
                .arg(kHandleMinLength));
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returned) const
{
    // An etched text is a second, light copy drawn a pixel below and right of the grey one: on the dark
    // ground it reads as a doubled, embossed text. A disabled item is its grey text alone.
    if (hint == SH_EtchDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (isThinBar(option, widget)) {
        if (metric == PM_ScrollBarExtent)
            return kBarWidth;
        if (metric == PM_ScrollBarSliderMin)
            return kHandleMinLength;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                               const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !isThinBar(bar, widget))
        return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect handle = handleRect(*bar);
    switch (part) {
    case SC_ScrollBarSlider:
        return handle;
    case SC_ScrollBarGroove:
        return bar->rect;
    case SC_ScrollBarSubPage:
        return {bar->rect.left(), bar->rect.top(), bar->rect.width(), handle.top() - bar->rect.top()};
    case SC_ScrollBarAddPage:
        return {bar->rect.left(), handle.bottom() + 1, bar->rect.width(),
                bar->rect.bottom() - handle.bottom()};
    default:
        return {};
    }
}

QStyle::SubControl AppStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                   const QPoint &point, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !isThinBar(bar, widget))
        return QProxyStyle::hitTestComplexControl(control, option, point, widget);
    for (const SubControl part : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
        if (subControlRect(control, option, part, widget).contains(point))
            return part;
    }
    return SC_None;
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ComboBox) {
        drawComboBox(option, painter, widget);
        return;
    }
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !isThinBar(bar, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The groove is left transparent: the list's own ground shows through.
    if (!(bar->subControls & SC_ScrollBarSlider))
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(handleRect(*bar)), kHandleRadius, kHandleRadius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, Theme::kBorder);
    painter->restore();
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // A horizontal bar asks for room for its arrows only, not for the handle's least length (under a widget's
    // style sheet, the sheet engine already leaves it out).
    if (type == CT_ScrollBar && !isThinBar(option, widget) && widget && widget->style() == this)
        result.rwidth() -= pixelMetric(PM_ScrollBarSliderMin, option, widget);
    return result;
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    switch (element) {
    case PE_PanelTipLabel:
        painter->fillRect(option->rect, option->palette.toolTipBase());
        painter->save();
        painter->setPen(Theme::kBorder);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_PanelButtonCommand: {
        // A flat button shows no panel until it is pressed, as in Fusion.
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        const bool flat = button && (button->features & QStyleOptionButton::Flat);
        if (!flat || (option->state & (State_Sunken | State_On)))
            ControlLook::paintButtonPanel(painter, *option, hasAccentFrame(widget));
        return;
    }
    case PE_PanelLineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (frame && frame->lineWidth > 0) {
            ControlLook::paintFieldFrame(painter, *option, hasAccentFrame(widget), true);
            return;
        }
        break;
    }
    case PE_FrameLineEdit:
        ControlLook::paintFieldFrame(painter, *option, hasAccentFrame(widget), false);
        return;
    case PE_Frame:
        if (isEditableTextArea(widget)) {
            ControlLook::paintFieldFrame(painter, *option, hasAccentFrame(widget), true);
            return;
        }
        break;
    case PE_PanelMenu:
        // Fusion edges a menu in a darker shade of the window, unseen on the dark ground; the outline is
        // drawn here too, as a menu without a frame width never asks for its frame.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        ControlLook::paintMenuFrame(painter, option->rect);
        return;
    case PE_FrameMenu:
        ControlLook::paintMenuFrame(painter, option->rect);
        return;
    case PE_FrameFocusRect:
        // The focus ring stands around such a control; a second, dotted mark inside it is noise.
        if (widget && ringsFocus(widget))
            return;
        break;
    case PE_IndicatorCheckBox:
        ControlLook::paintCheckBox(painter, *option);
        return;
    case PE_IndicatorRadioButton:
        ControlLook::paintRadioButton(painter, *option);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (!combo) {
        QProxyStyle::drawComplexControl(CC_ComboBox, option, painter, widget);
        return;
    }
    if (combo->subControls & SC_ComboBoxFrame)
        ControlLook::paintFieldFrame(painter, *combo, hasAccentFrame(widget), true);
    if (combo->subControls & SC_ComboBoxArrow)
        ControlLook::paintComboArrow(painter, subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget),
                                     *combo);
}
