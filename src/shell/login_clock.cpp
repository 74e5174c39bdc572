/*
 * Turns a moment into four strings and shows them in a card that refreshes once a second.
 * clockTexts and clockDateText depend on their argument alone, while LiveClock feeds them the
 * current local time through showMoment, from the constructor and then from its timer. The widget
 * counts nothing itself: each tick reads the system clock anew, so a late tick leaves no lasting
 * error.
 */
#include "shell/login_clock.h"

#include "core/ui/label_style.h"
#include "core/ui/month_names.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace LoginParts {
namespace {

constexpr auto kTick = std::chrono::seconds(1);
constexpr auto kDigitSize = 36;
constexpr auto kCardRadius = 14.0;

// Ordered from Monday, as QDate::dayOfWeek() counts the days from 1 to 7.
constexpr std::array<const char *, 7> kWeekdays{"понедельник", "вторник", "среда",      "четверг",
                                                "пятница",     "суббота", "воскресенье"};

QString twoDigits(int value)
{
    // Pads with a zero to two places: 7 becomes "07", 12 stays "12".
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

// One group of two digits, light and of equal width.
QLabel *timeBlock(const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = Theme::bodyFont(kDigitSize, QFont::Light);
    font.setStyleHint(QFont::Monospace);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QLabel *colon(QWidget *parent)
{
    auto *label = timeBlock(Theme::kTextSecondary, parent);
    label->setText(u":"_s);
    return label;
}

} // namespace

QString clockDateText(const QDate &date)
{
    // Saturday has dayOfWeek() 6 and so takes index 5. The date must be valid: for an invalid one
    // dayOfWeek() is 0, and at() throws std::out_of_range on the resulting index.
    return u"%1, %2 %3 %4"_s.arg(QString::fromUtf8(kWeekdays.at(date.dayOfWeek() - 1)))
        .arg(date.day())
        .arg(ruMonthGenitive(date.month()))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

ClockTexts clockTexts(const QDateTime &moment)
{
    const QTime time = moment.time();
    return {twoDigits(time.hour()), twoDigits(time.minute()), twoDigits(time.second()),
            clockDateText(moment.date())};
}

LiveClock::LiveClock(QWidget *parent)
    : QWidget(parent), m_hours(timeBlock(Theme::kText, this)), m_minutes(timeBlock(Theme::kText, this)),
      m_seconds(timeBlock(Theme::kAccent, this)), m_date(new QLabel(this))
{
    setObjectName(u"liveClock"_s);
    m_hours->setObjectName(u"clockHours"_s);
    m_minutes->setObjectName(u"clockMinutes"_s);
    m_seconds->setObjectName(u"clockSeconds"_s);
    m_date->setObjectName(u"clockDate"_s);
    m_date->setFont(Theme::bodyFont(13));
    setTextColor(m_date, Theme::kTextSecondary);

    auto *digits = new QHBoxLayout;
    digits->setSpacing(4);
    digits->addStretch();
    digits->addWidget(m_hours);
    digits->addWidget(colon(this));
    digits->addWidget(m_minutes);
    digits->addWidget(colon(this));
    digits->addWidget(m_seconds);
    digits->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 14);
    layout->setSpacing(2);
    layout->addLayout(digits);
    layout->addWidget(m_date, 0, Qt::AlignHCenter);

    // Fills the labels at once; otherwise they would stay blank until the first tick, a second
    // later.
    showMoment(QDateTime::currentDateTime());
    // A child timer: it stops with the screen.
    connect(&m_timer, &QTimer::timeout, this, [this] { showMoment(QDateTime::currentDateTime()); });
    m_timer.start(kTick);
}

void LiveClock::showMoment(const QDateTime &moment)
{
    const ClockTexts texts = clockTexts(moment);
    m_hours->setText(texts.hours);
    m_minutes->setText(texts.minutes);
    m_seconds->setText(texts.seconds);
    m_date->setText(texts.date);
}

// The card lies behind the labels, because Qt paints child widgets after their parent.
void LiveClock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Theme::paintCard(p, rect(), kCardRadius);
}

} // namespace LoginParts
