/*
 * Lays out a bar of fixed height as one row: back arrow, title, added controls, bell. The
 * constructor makes everything but the controls, which addControl later inserts before the bell.
 * It keeps two things in step for that: the count of controls, which gives the place in the
 * layout, and the last Tab stop, to which the next control is chained.
 */
#include "core/ui/screen_title_bar.h"

#include "core/ui/app_bell.h"
#include "core/ui/elided_label.h"
#include "core/ui/keys/first_stop.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarHeight = 56;
constexpr int kTitlePixels = 18;
} // namespace

ScreenTitleBar::ScreenTitleBar(const QString &title, QWidget *parent, Options options)
    : QWidget(parent), m_row(new QHBoxLayout(this))
{
    // The style sheet below selects by this name, so the two must match; the selector also keeps
    // the background and border off the child widgets.
    setObjectName(u"screenTitleBar"_s);
    markChrome(this);
    setFixedHeight(kBarHeight);
    // A QWidget subclass needs this attribute to paint a background from its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#screenTitleBar{background:%1;border-bottom:1px solid %2;}"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    QHBoxLayout *row = m_row;
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(8);

    auto *back = new QToolButton(this);
    back->setObjectName(u"back"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Назад"_s);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] {
        // Looked up at each click rather than at construction; with no navigator found the arrow
        // does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    QLabel *caption = options.elide ? new ElidedLabel(title, this) : new QLabel(title, this);
    m_caption = caption;
    caption->setObjectName(u"title"_s);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(Theme::captionFont(kTitlePixels));
    row->addWidget(back);
    // The stretch gives the title the spare width, which pushes the controls and the bell to the
    // right end.
    row->addWidget(caption, 1);
    m_lastStop = back;
    if (options.bell) {
        m_bell = appBell(this);
        row->addWidget(m_bell);
    }
}

void ScreenTitleBar::addControl(QWidget *control)
{
    // The arrow and the title hold places 0 and 1, so the first control goes in at 2 and the next
    // at 3, the bell moving right each time.
    control->setParent(this);
    // After the back arrow, the title and the controls added before.
    m_row->insertWidget(2 + m_controls++, control, 0, Qt::AlignVCenter);
    // Tab walks the bar as it is drawn, left to right: the bell, made with the bar, comes after the controls
    // the screen adds.
    QWidget::setTabOrder(m_lastStop, control);
    // The bell is chained again after each control: with A and then B added, Tab goes arrow, A, B,
    // bell.
    if (m_bell)
        QWidget::setTabOrder(control, m_bell);
    m_lastStop = control;
}

void ScreenTitleBar::setTitle(const QString &title)
{
    // m_caption is declared as a plain QLabel, so the cast finds out which kind the constructor
    // made.
    if (auto *elided = qobject_cast<ElidedLabel *>(m_caption))
        elided->setFullText(title);
    else
        m_caption->setText(title);
}
