/*
 * Draws the login form's inputs and its button by hand around stock Qt widgets. A Field paints the
 * frame, icon and label, while a frameless transparent QLineEdit inside it does the editing; as
 * that picture depends on the edit's focus and text, both kinds of change are turned into repaints
 * of the Field. In a secret field the edit's echo mode is what decides whether the text is hidden,
 * and the eye button is kept in step with it. SubmitButton switches through setBusy between its
 * text with an arrow and a spinner.
 */
#include "shell/login_fields.h"

#include "core/ui/cell_paint.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace LoginParts {
namespace {

constexpr auto kFieldHeight = 58;
constexpr auto kFieldRadius = 10.0;
constexpr auto kFocusedBorder = 1.6;
constexpr auto kIconBox = 20;
constexpr auto kTextLeft = 48;
constexpr auto kEyeBox = 36;
constexpr auto kButtonHeight = 52;
constexpr auto kRingSize = 22;
// Goes into the style sheet as a number, 8226, because lineedit-password-character takes a code
// point.
constexpr auto kPasswordDot = u'\u2022';

void drawMail(QPainter &p, const QRectF &box)
{
    const QRectF body = box.adjusted(1, 4, -1, -4);
    p.drawRoundedRect(body, 2, 2);
    p.drawPolyline(QPolygonF{body.topLeft() + QPointF(1, 1),
                             QPointF(body.center().x(), body.center().y() + 1),
                             body.topRight() + QPointF(-1, 1)});
}

void drawLock(QPainter &p, const QRectF &box)
{
    const QRectF body(box.left() + 3, box.top() + 9, box.width() - 6, box.height() - 10);
    p.drawRoundedRect(body, 2, 2);
    // The box is 14 px high, so its middle lies at 2 + 7 = 9, the top of the body, and the ends of
    // the half circle meet the body there.
    const QRectF shackle(box.left() + 6, box.top() + 2, box.width() - 12, 14);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so this is the
    // upper half.
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(shackle.left(), shackle.center().y(), shackle.left(), body.top());
    p.drawLine(shackle.right(), shackle.center().y(), shackle.right(), body.top());
    p.drawPoint(body.center());
}

// The eye of the password field: open while the text shows, struck through while it is hidden.
class EyeButton : public QToolButton
{
public:
    // The class needs no Q_OBJECT: it adds no signals or slots, and Field connects to the
    // inherited toggled().
    explicit EyeButton(QWidget *parent) : QToolButton(parent)
    {
        setObjectName(u"eye"_s);
        setCheckable(true);
        setChecked(true); // text hidden
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kEyeBox, kEyeBox);
        // A stop of Tab after the password: Space shows or hides what was typed.
        setFocusPolicy(Qt::TabFocus);
        setAutoRaise(true);
        setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(underMouse() ? Theme::kText : Theme::kTextSecondary, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QRectF box = QRectF(0, 0, kIconBox, kIconBox)
                               .translated((width() - kIconBox) / 2.0, (height() - kIconBox) / 2.0);
        QPainterPath eye;
        eye.moveTo(box.left() + 1, box.center().y());
        // A quadratic curve goes only halfway to its control point: with the ends at y = 10 and
        // the control at -2 in the 20 px box, the upper lid peaks at 4, and the lower one mirrors
        // it at 16.
        eye.quadTo(box.center().x(), box.top() - 2, box.right() - 1, box.center().y());
        eye.quadTo(box.center().x(), box.bottom() + 2, box.left() + 1, box.center().y());
        p.drawPath(eye);
        p.drawEllipse(box.center(), 3, 3);
        if (isChecked())
            p.drawLine(box.topLeft() + QPointF(2, 2), box.bottomRight() - QPointF(2, 2));
    }
};

} // namespace

Field::Field(const QString &label, Icon icon, bool secret, QWidget *parent)
    : QWidget(parent), m_label(label), m_icon(icon), m_edit(new QLineEdit(this))
{
    setFixedHeight(kFieldHeight);
    setCursor(Qt::IBeamCursor);
    m_edit->setFrame(false);
    m_edit->setFont(Theme::bodyFont(15));
    // "•" for each hidden character, whatever the style would choose.
    m_edit->setStyleSheet(u"QLineEdit { background: transparent; border: none; color: %1; padding: 0;"
                          " lineedit-password-character: %2; }"_s.arg(Theme::css(Theme::kText))
                              .arg(int(kPasswordDot)));
    // Focus goes to the edit and not to this widget, so without the filter the frame, icon and
    // label would keep their old look when it changes.
    m_edit->installEventFilter(this);
    // textChanged also fires when code sets the text, so a remembered login lifts the label just
    // as typing does.
    connect(m_edit, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
    if (secret) {
        m_eye = new EyeButton(this);
        connect(m_eye, &QToolButton::toggled, this, &Field::setTextHidden);
        // The button already starts checked, so it emits nothing here; the call is needed for the
        // echo mode, which starts as Normal.
        setTextHidden(true);
    }
}

bool Field::textHidden() const
{
    return m_edit->echoMode() == QLineEdit::Password;
}

void Field::setTextHidden(bool hidden)
{
    // Setting the button can come back here through toggled(), but setChecked emits only on a real
    // change, so the round ends after one step.
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye)
        m_eye->setChecked(hidden);
}

void Field::resizeEvent(QResizeEvent *)
{
    // With the eye, 36 + 10 = 46 px stay free on the right; the button stands 8 px from the edge,
    // which leaves 2 px between it and the text.
    const int right = m_eye ? kEyeBox + 10 : 14;
    m_edit->setGeometry(kTextLeft, 24, width() - kTextLeft - right, 26);
    if (m_eye)
        m_eye->move(width() - kEyeBox - 8, (height() - kEyeBox) / 2);
}

bool Field::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event still goes on to the edit. update() merely schedules the repaint,
    // which then reads the new focus state.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

// Presses on the icon, the label or the frame land here and are passed on, so the whole box works
// as the input.
void Field::mousePressEvent(QMouseEvent *)
{
    m_edit->setFocus(Qt::MouseFocusReason);
}

void Field::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const qreal border = focused ? kFocusedBorder : 1.0;
    // A pen is centred on its line, so the frame is inset by half its width, 0.8 px when focused,
    // to keep the border from being cut off.
    const QRectF frame = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setBrush(Theme::kSurface);
    p.setPen(QPen(focused ? Theme::kAccent : Theme::kBorder, border));
    p.drawRoundedRect(frame, kFieldRadius, kFieldRadius);

    p.setPen(QPen(focused ? Theme::kText : Theme::kTextSecondary, 1.6, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF iconBox(16, (height() - kIconBox) / 2.0, kIconBox, kIconBox);
    m_icon == Icon::Mail ? drawMail(p, iconBox) : drawLock(p, iconBox);

    // The label sits in the middle like a hint until the field has focus or text, then floats above it.
    const bool floating = focused || !m_edit->text().isEmpty();
    p.setFont(Theme::bodyFont(floating ? 12 : 15));
    p.setPen(focused ? Theme::kAccent : Theme::kTextSecondary);
    // The floating label takes y 8 to 24 and the edit begins at 24, so they don't overlap; the
    // full-height label is used only while the edit is empty.
    const QRectF labelBox = floating ? QRectF(kTextLeft, 8, width() - kTextLeft, 16)
                                     : QRectF(kTextLeft, 0, width() - kTextLeft, height());
    drawCellText(p, labelBox, Qt::AlignLeft | Qt::AlignVCenter, m_label);
}

SubmitButton::SubmitButton(QWidget *parent) : QPushButton(u"ВОЙТИ"_s, parent)
{
    setObjectName(u"submit"_s);
    setFixedHeight(kButtonHeight);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::bodyFont(15, QFont::Bold));
    m_ring = new Spinner(kRingSize, Qt::white, this);
    m_ring->hide();
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_ring, 0, Qt::AlignCenter);
}

void SubmitButton::setBusy(bool busy)
{
    // Kept apart from the enabled state: a button disabled in another way turns grey too but still
    // shows its text and arrow.
    m_busy = busy;
    setEnabled(!busy);
    m_ring->setVisible(busy);
    update();
}

void SubmitButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = !isEnabled()   ? Theme::kBorder
                        : underMouse() ? Theme::kAccent.lighter(112)
                                       : Theme::kAccent;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), kFieldRadius, kFieldRadius);

    if (m_busy)
        return; // the ring in place of the text
    p.setFont(font());
    p.setPen(Theme::kText);
    const QFontMetrics metrics(font());
    constexpr int arrowWidth = 16;
    constexpr int gap = 10;
    const int textWidth = metrics.horizontalAdvance(text());
    // Text, gap and arrow are centred as one group: in a 360 px button with a 64 px text, (360 -
    // 64 - 10 - 16) / 2 puts the text at 135.
    const int left = (width() - textWidth - gap - arrowWidth) / 2;
    drawCellText(p, QRect(left, 0, textWidth, height()), Qt::AlignVCenter, text());
    const qreal y = height() / 2.0;
    const qreal x = left + textWidth + gap;
    p.setPen(QPen(Theme::kText, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(x, y), QPointF(x + arrowWidth, y));
    p.drawPolyline(QPolygonF{{x + arrowWidth - 6, y - 6}, {x + arrowWidth, y}, {x + arrowWidth - 6, y + 6}});
}

} // namespace LoginParts
