/*
 * Paints and lays out the brand side of the wide login window. paintBrandBackground fills a
 * gradient and puts paintBackdrop's grid and stroke over it; as a free function taking a painter
 * and an area it serves both BrandPanel and LoginBackdrop, so the two show the same picture. Each
 * AcronymRow has one animation whose current value, between 0 and 1, drives its hover look: enter
 * and leave events retarget it, value changes request a repaint, and paintEvent derives shift, bar
 * length and colours from it.
 */
#include "shell/login_brand.h"

#include "core/net/installed_version.h"
#include "core/ui/cell_paint.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "shell/brand_marks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace LoginParts {
namespace {

constexpr auto kGridStep = 44;
constexpr auto kGridOpacity = 0.18;
constexpr auto kStrokeWidth = 60.0;
constexpr auto kStrokeOpacity = 0.06;
constexpr auto kHoverDuration = std::chrono::milliseconds(180);
constexpr auto kHoverShift = 10.0;
constexpr auto kBarRest = 12.0;
constexpr auto kBarHover = 22.0;
constexpr auto kRowHeight = 40;

// The strings are UTF-8 and go through QString::fromUtf8; a Cyrillic letter takes two bytes there,
// so letter has to be a string and not a single char.
struct Acronym
{
    const char *letter;
    const char *word;
};
// What the plant runs through the program, one word for each letter of КВИЛМО.
constexpr std::array<Acronym, 6> kAcronym{{
    {"К", "Комплектация"},
    {"В", "Выпуск"},
    {"И", "Изготовление"},
    {"Л", "Логистика"},
    {"М", "Металлообработка"},
    {"О", "Оплата"},
}};

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

} // namespace

void paintBackdrop(QPainter &p, const QRectF &area)
{
    // Saved because the pen and the antialiasing hint change below; restore() hands the painter
    // back as it came.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(withOpacity(Theme::kBorder, kGridOpacity), 1));
    for (qreal x = area.left(); x <= area.right(); x += kGridStep)
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    for (qreal y = area.top(); y <= area.bottom(); y += kGridStep)
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(Theme::kAccent, kStrokeOpacity), kStrokeWidth, Qt::SolidLine, Qt::RoundCap));
    // The 60 px pen's round cap reaches 30 px, so a start 40 px left of and below the corner keeps
    // the cap out of the area.
    p.drawLine(QPointF(area.left() - 40, area.bottom() + 40),
               QPointF(area.left() + area.width() * 0.9, area.top() + area.height() * 0.15));
    p.restore();
}

AcronymRow::AcronymRow(const QString &letter, const QString &word, QWidget *parent)
    : QWidget(parent), m_letter(letter), m_word(word)
{
    setFixedHeight(kRowHeight);
    setMinimumWidth(260);
    m_hover.setStartValue(0.0);
    m_hover.setEndValue(0.0);
    m_hover.setDuration(int(kHoverDuration.count()));
    connect(&m_hover, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void AcronymRow::animateTo(qreal end)
{
    // The progress is read before the animation is changed and becomes its new start: a pointer
    // that leaves at 0.4 fades back from 0.4 instead of jumping to 1 first. The duration stays 180
    // ms however short the way is.
    const qreal from = hoverProgress();
    m_hover.stop();
    m_hover.setStartValue(from);
    m_hover.setEndValue(end);
    m_hover.start();
}

void AcronymRow::enterEvent(QEnterEvent *)
{
    animateTo(1.0);
}

void AcronymRow::leaveEvent(QEvent *)
{
    animateTo(0.0);
}

void AcronymRow::paintEvent(QPaintEvent *)
{
    const qreal t = hoverProgress();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kHoverShift * t, 0);
    const qreal middle = height() / 2.0;

    const QFont letterFont = Theme::captionFont(24, QFont::Bold);
    p.setFont(letterFont);
    p.setPen(Theme::kText);
    drawMark(p, QRectF(0, 0, 28, height()), Qt::AlignVCenter | Qt::AlignLeft, m_letter);

    // At t = 0.5 the bar is 12 + 10 × 0.5 = 17 px long.
    const qreal barLength = kBarRest + (kBarHover - kBarRest) * t;
    p.setPen(QPen(Theme::mix(Theme::kBorder, Theme::kTextSecondary, t), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(36, middle), QPointF(36 + barLength, middle));

    p.setFont(Theme::bodyFont(15));
    p.setPen(Theme::mix(Theme::kTextSecondary, Theme::kText, t));
    // The word starts at 36 + 22 + 14 = 72, counted from the longest bar, so the growing bar
    // neither pushes nor touches it.
    drawCellText(p, QRectF(36 + kBarHover + 14, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                 m_word);
}

BrandPanel::BrandPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"brandPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(64, 48, 48, 40);
    layout->setSpacing(0);

    auto *marks = new QHBoxLayout;
    marks->setSpacing(16);
    marks->addWidget(new CompassMark(42, this), 0, Qt::AlignVCenter);
    marks->addWidget(new TarsuWordmark(30, this), 0, Qt::AlignVCenter);
    marks->addStretch();
    layout->addLayout(marks);
    // With the stretch of 3 below the rows, this splits the spare height 2 to 3: of 500 px, 200 go
    // above the product name and 300 under the rows.
    layout->addStretch(2);

    layout->addWidget(new QuilmoWordmark(44, 8, this));
    layout->addSpacing(18);
    auto *bar = new QWidget(this);
    bar->setFixedSize(120, 2);
    bar->setStyleSheet(u"background: %1;"_s.arg(Theme::css(Theme::kAccent)));
    layout->addWidget(bar);
    layout->addSpacing(30);
    for (const auto &[letter, word] : kAcronym)
        layout->addWidget(new AcronymRow(QString::fromUtf8(letter), QString::fromUtf8(word), this));
    layout->addStretch(3);

    auto *version = new QLabel(u"КВИЛМО-2 · v"_s + QString::fromLatin1(kInstalledVersion), this);
    version->setFont(Theme::bodyFont(12));
    setTextColor(version, Theme::kTextSecondary);
    layout->addWidget(version);
}

void paintBrandBackground(QPainter &painter, const QRect &area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, Theme::kSurface);
    gradient.setColorAt(1, Theme::kBackground);
    painter.fillRect(area, gradient);
    paintBackdrop(painter, area);
}

void BrandPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBrandBackground(p, rect());
}

} // namespace LoginParts
