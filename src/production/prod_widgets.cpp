/*
 * Builds the small painted pieces of the production screens: icon labels, status chips, the
 * mixed-steel warning, action and done buttons, stat tiles, an empty-state hint and a row of flow
 * tabs. Free functions return ready widgets created under the caller's parent, while the classes
 * paint themselves from values given at construction. For the custom-painted ones, the size hint
 * measures the same text and font that the paint code later draws, so padding numbers in the two
 * must change together. User actions leave through callbacks handed in by the owner, and an empty
 * callback is tolerated.
 */
#include "production/prod_widgets.h"

#include "core/ui/cell_paint.h"
#include "core/ui/elided_lines.h"
#include "core/ui/keys/tab_row_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "production/prod_outline.h"
#include "production/prod_paint.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Takes the colour by value, so a shared theme colour passed in keeps its own alpha.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The letter spacing is part of the font itself, so widths measured with this font already include
// it.
QFont actionFont()
{
    QFont font = Theme::bodyFont(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

// A status chip painted whole; as wide as its text unless its owner fixes the width.
class FlagLabel : public QLabel
{
public:
    FlagLabel(ProdIcon icon, const QString &text, const QColor &color, QWidget *parent)
        : QLabel(text, parent), m_icon(icon), m_color(color)
    {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The width is rounded up so a fractional text width is not cut. The two extra pixels of
    // height leave about one above and one below the flag, which the paint code centres.
    QSize sizeHint() const override
    {
        return {int(std::ceil(prodFlagWidth(text(), true))), int(kProdFlagHeight) + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintProdFlag(&painter, QPointF(0, (height() - kProdFlagHeight) / 2), width(), text(), m_color,
                      m_icon);
    }

private:
    ProdIcon m_icon;
    QColor m_color;
};

} // namespace

QLabel *prodIconLabel(ProdIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(prodIcon(icon, color, size));
    label->setFixedSize(size, size);
    return label;
}

// The returned layout has no owner yet: the caller must put it into a layout of its own. The
// trailing stretch keeps the spinner and the note together at the left.
QHBoxLayout *prodTableReadingLine(QWidget *parent)
{
    auto *line = new QHBoxLayout;
    line->addWidget(new Spinner(14, parent));
    line->addWidget(
        styledLabel(u"Читаем таблицу узла…"_s, Theme::kTextSecondary, 12, false, parent, u"note"_s));
    line->addStretch(1);
    return line;
}

ProdEmptyHint::ProdEmptyHint(ProdIcon icon, const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(10);
    auto *picture = prodIconLabel(icon, Theme::kBorder, 40, this);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    m_title = styledLabel(title, Theme::kText, 15, true, this, u"title"_s);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    m_text = styledLabel(text, Theme::kTextSecondary, 13, false, this, u"text"_s);
    m_text->setAlignment(Qt::AlignCenter);
    // Wrapping has to be on before the height is asked for below, since a label without it reports
    // no height for a width.
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(460);
    // Centred in a layout, a wrapping label takes a narrow width and is cut off below: it wraps only past
    // the widest line the hint allows.
    m_text->setMinimumWidth(std::min(460, m_text->fontMetrics().horizontalAdvance(text) + 2));
    // Nor does a centring layout give it the height of its lines: it is asked for here, at that width.
    m_text->setMinimumHeight(m_text->heightForWidth(m_text->minimumWidth()));
    column->addWidget(m_text, 0, Qt::AlignHCenter);
}

QString ProdEmptyHint::title() const
{
    return m_title->text();
}

void ProdEmptyHint::setTitle(const QString &title)
{
    // The measured minimum width and height belong to the text label, so a new title does not
    // disturb them.
    m_title->setText(title);
}

QString ProdEmptyHint::text() const
{
    return m_text->text();
}

// A valid ink passed by the caller wins. Otherwise a filled button writes in white over the accent
// and an outlined one writes in the accent colour itself.
ProdActionBtn::ProdActionBtn(ProdIcon icon, const QString &label, bool filled, QWidget *parent, QColor ink)
    : QPushButton(label, parent), m_icon(icon), m_filled(filled), m_ink(ink.isValid() ? ink
                                                                        : filled      ? QColor(Qt::white)
                                                                                      : Theme::kAccent)
{
    setCursor(Qt::PointingHandCursor);
    // The border depends on whether the pointer is over the button, so Qt has to repaint it on
    // enter and leave.
    setAttribute(Qt::WA_Hover);
    setFont(actionFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ProdActionBtn::sizeHint() const
{
    // The width is the icon (14), the gap (6), the text and 11 at each side. A text 60 wide and 16
    // high gives 102 by 28.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 14 + 6 + 2 * 11, std::max(metrics.height(), 14) + 2 * 6};
}

void ProdActionBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isEnabled() ? m_ink : Theme::kTextSecondary;
    // Hover changes the border only of an enabled, outlined button. A filled one has the accent
    // border in every state, and a disabled one shows its state through the ink.
    const QColor border = underMouse() && isEnabled() ? Theme::kAccent
                          : m_filled                  ? Theme::kAccent
                                                      : Theme::kBorder;
    paintProdOutline(painter, rect(), {border, m_filled ? Theme::kAccent : QColor(Qt::transparent), 8, 1});
    const QFontMetrics metrics(font());
    const int content = 14 + 6 + metrics.horizontalAdvance(text());
    // Icon and text are centred as one group, but never closer than 11 to the left edge. With
    // content 80 wide, a button of 102 starts at 11 and one stretched to 140 starts at 30.
    const qreal left = std::max<qreal>(11, (width() - content) / 2.0);
    paintProdIcon(painter, m_icon, QRectF(left, (height() - 14) / 2.0, 14, 14), ink);
    painter.setFont(font());
    painter.setPen(ink);
    // The text starts 20 after the icon's left edge, that is 14 of icon and 6 of gap. Keeping only
    // 6 free at the right leaves some slack beyond the measured width, 65 for a text of 60 at the
    // hinted size.
    const QRectF textRect(left + 20, 0, width() - left - 20 - 6, height());
    drawCellText(painter, textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}

QWidget *prodMechFlag(ProdIcon icon, const QString &text, const QString &tooltip, const QColor &color,
                      QWidget *parent)
{
    auto *chip = new FlagLabel(icon, text, color, parent);
    chip->setObjectName(u"flag"_s);
    if (!tooltip.isEmpty())
        chip->setToolTip(plainToolTip(tooltip));
    return chip;
}

namespace {

// The mixed-steel warning painted whole: every card of a mixed block carries one, so it costs one widget.
class SteelWarn : public QWidget
{
public:
    // Both fonts are made once here, so the size hint and the painting measure the title with the
    // same one.
    SteelWarn(const QStringList &materials, bool compact, QWidget *parent)
        : QWidget(parent), m_list(materials.join(u" · "_s)), m_compact(compact),
          m_titleFont(Theme::bodyFont(compact ? 11 : 12.5, QFont::Bold)),
          m_listFont(Theme::bodyFont(compact ? 10.5 : 12, QFont::DemiBold))
    {
        m_titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The taller of the title line and the icon sets the height. The materials are not counted
        // in the width, so a long list does not widen the card.
        const int line = std::max(QFontMetrics(m_titleFont).height(), iconSize());
        return {QFontMetrics(m_titleFont).horizontalAdvance(kTitle) + 2 * margin() + iconSize() + 40,
                line + 2 * (m_compact ? 6 : 9)};
    }
    // A zero minimum width lets a narrow card shrink the warning, while the height stays full.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintProdOutline(p, rect(),
                         {Theme::kAmber, withAlpha(Theme::kAmber, 0.16), m_compact ? 6.0 : 8.0, 1.4});
        // From here x moves rightwards past each piece. In the compact form the icon sits at 10
        // and is 15 wide, and after a gap of 7 the title begins at 32.
        qreal x = margin();
        paintProdIcon(p, ProdIcon::Warning, QRectF(x, (height() - iconSize()) / 2.0, iconSize(), iconSize()),
                      Theme::kAmber);
        x += iconSize() + (m_compact ? 7 : 10);
        p.setFont(m_titleFont);
        p.setPen(Theme::kAmber);
        const QRectF rest(x, 0, width() - margin() - x, height());
        drawCellText(p, rest, Qt::AlignVCenter | Qt::AlignLeft, kTitle);
        x += QFontMetricsF(m_titleFont).horizontalAdvance(kTitle) + (m_compact ? 7 : 10);
        p.setFont(m_listFont);
        p.setPen(withAlpha(Theme::kAmber, 0.85));
        // The list gets what the title leaves over. When the title already takes the whole width,
        // the remainder would be negative and is held at zero.
        const QRectF list(x + QFontMetricsF(m_listFont).horizontalAdvance(u"   "_s), 0,
                          std::max<qreal>(0, width() - margin() - x), height());
        drawCellText(p, list, Qt::AlignVCenter | Qt::AlignLeft, m_list);
    }

private:
    static inline const QString kTitle = u"ВНИМАНИЕ! РАЗНЫЕ МАРКИ СТАЛЕЙ"_s;
    int margin() const { return m_compact ? 10 : 14; }
    int iconSize() const { return m_compact ? 15 : 19; }

    QString m_list;
    bool m_compact;
    QFont m_titleFont;
    QFont m_listFont;
};

} // namespace

// Returns null for fewer than two materials, so callers must check the result before using it.
// Entries are counted, not compared, so the list is expected to hold distinct materials.
QWidget *prodSteelWarn(const QStringList &materials, bool compact, QWidget *parent)
{
    if (materials.size() < 2)
        return nullptr;
    auto *warning = new SteelWarn(materials, compact, parent);
    warning->setObjectName(u"steelWarn"_s);
    return warning;
}

ProdDoneBtn::ProdDoneBtn(bool done, bool enabled, const QString &label, const QString &tooltip,
                         std::function<void()> onTap, QWidget *parent)
    : QPushButton(label, parent), m_done(done)
{
    setObjectName(u"doneButton"_s);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!tooltip.isEmpty())
        setToolTip(plainToolTip(tooltip));
    setFont(Theme::bodyFont(10, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button keeps its own copy of the callback. A click only calls it and leaves the done
    // mark as it was; with an empty callback it does nothing.
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

QSize ProdDoneBtn::sizeHint() const
{
    // A label 60 wide gives a button 94 wide; the height is fixed at 26 whatever the font.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 24 + 10, 26};
}

void ProdDoneBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintProdToggle(painter, rect(), {.on = m_done, .enabled = isEnabled()}, text());
}

QToolButton *prodToolButton(ProdIcon icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // The icon is drawn at the same size the button shows it, so the two 20s belong together.
    button->setIcon(prodIcon(icon, Theme::kTextSecondary, 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(plainToolTip(tip));
    return button;
}

QWidget *prodMiniStat(const QString &value, const QString &label, QWidget *parent)
{
    auto *tile = new ProdOutline({Theme::kBorder, Theme::kBackground, 8, 1}, parent);
    tile->setObjectName(u"miniStat"_s);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(1);
    column->addWidget(styledLabel(value, Theme::kText, 13, true, tile, u"value"_s));
    column->addWidget(styledLabel(label, Theme::kTextSecondary, 11, false, tile, u"label"_s));
    return tile;
}

ProdFlowTabs::ProdFlowTabs(const QStringList &labels, int selected, std::function<void(int)> onTap,
                           QWidget *parent)
    : QWidget(parent), m_labels(labels), m_selected(selected), m_onTap(std::move(onTap))
{
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    // The selection and the count are passed as functions, so they are read when needed rather
    // than frozen at construction. Keyboard choices go through the same callback as clicks.
    tabRowKeys(
        this, [this] { return m_selected; }, [this] { return count(); },
        [this](int index) {
            if (m_onTap)
                m_onTap(index);
        });
}

// Painting and hit testing both take their geometry from here, so they cannot drift apart. A width
// of 344 with three tabs gives (344 - 44) / 3 = 100 each, starting at 0, 122 and 244. The lower
// bound of one avoids dividing by zero when there are no tabs.
QRectF ProdFlowTabs::tabRect(int index) const
{
    constexpr qreal kChevron = 22;
    const int n = count();
    const qreal tab = (width() - kChevron * (n - 1)) / qMax(1, n);
    return QRectF(index * (tab + kChevron), 2, tab, height() - 4);
}

// Gives -1 for a point in the chevron gaps or in the thin strips above and below the tabs.
int ProdFlowTabs::tabAt(const QPoint &point) const
{
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(point))
            return i;
    return -1;
}

void ProdFlowTabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = Theme::captionFont(13, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    painter.setFont(font);
    for (int i = 0; i < count(); ++i) {
        // The half-pixel inset keeps the one-pixel outline inside the tab's rectangle instead of
        // straddling its edge.
        const QRectF rect = tabRect(i).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = i == m_selected;
        const QColor line = on ? Theme::kAccent : Theme::kBorder;
        painter.setPen(QPen(line, 1));
        painter.setBrush(on ? Theme::kSurface : QColor(Qt::transparent));
        painter.drawRoundedRect(rect, 8, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(line);
        // The dot reaches from 10 to 18 inside the tab, which leaves 8 before the text at 26.
        painter.drawEllipse(QPointF(rect.left() + 14, rect.center().y()), 4, 4);
        painter.setPen(on ? Theme::kText : Theme::kTextSecondary);
        // A stage's name takes a second line rather than be cut; only past two lines does it end in "…".
        const QRectF textRect = rect.adjusted(26, 0, -8, 0);
        const QStringList lines = elidedLines(m_labels[i].toUpper(), font, textRect.width(), 2);
        const qreal lineHeight = painter.fontMetrics().height();
        qreal y = textRect.center().y() - lineHeight * lines.size() / 2;
        for (const QString &line : lines) {
            drawCellText(painter, QRectF(textRect.left(), y, textRect.width(), lineHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, line);
            y += lineHeight;
        }
        // A chevron stands only between neighbours, so the last tab has none. It is centred
        // between this tab's inset edge and the next tab's left edge.
        if (i + 1 < count()) {
            const QRectF next = tabRect(i + 1);
            paintProdIcon(
                painter, ProdIcon::ChevronRight,
                QRectF(rect.right() + (next.left() - rect.right() - 14) / 2, rect.center().y() - 7, 14, 14),
                Theme::kBorder);
        }
    }
}

void ProdFlowTabs::mouseReleaseEvent(QMouseEvent *event)
{
    // The tab under the pointer at release is the one reported, even if it is already selected. A
    // release in a gap is ignored.
    const int index = tabAt(event->position().toPoint());
    if (index >= 0 && m_onTap)
        m_onTap(index);
}
