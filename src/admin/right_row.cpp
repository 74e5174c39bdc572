/*
 * Builds one switch row of the rights panel from two labels and a toggle, and a block that stacks
 * indented rows beside a vertical line. The frame and the icon are painted by hand, so the layout
 * margins and paintEvent() both take the icon's place from iconPlace(). A click only goes out as
 * switched(); the frame keeps its old tint until the caller answers with setState(), which stores
 * the value that paintEvent() reads.
 */
#include "admin/right_row.h"

#include "admin/admin_icons.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "core/ui/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBoxIcon = 18;
constexpr int kSubIcon = 14;
constexpr qreal kRadius = 10;
constexpr int kSubIndent = 14;
constexpr int kLineWidth = 2;
constexpr int kIconGap = 10; // between the icon, the texts and the switch

QColor alpha(QColor color, qreal a)
{
    color.setAlphaF(a);
    return color;
}

int iconSize(bool sub)
{
    return sub ? kSubIcon : kBoxIcon;
}

// The icon's top left corner, which is also the top left corner of the row's contents.
QPoint iconPlace(bool sub)
{
    return sub ? QPoint(6, 6) : QPoint(12, 10);
}

// The four icons a row can show, drawn once rather than once per row and state.
QPixmap rowIcon(bool sub, bool on)
{
    // Colour and size follow from these two flags, so they are the whole key: a sub-row that is
    // off uses rightRow/1/0. The cache may drop an entry, and the icon is then drawn again.
    const QString key = u"rightRow/%1/%2"_s.arg(int(sub)).arg(int(on));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const QColor color = on ? Theme::kAccent : Theme::kBorder.lighter(130);
        pixmap = adminIcon(sub ? AdminIcon::SubArrow : AdminIcon::Folder, color, iconSize(sub))
                     .pixmap(iconSize(sub));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}
} // namespace

RightRow::RightRow(bool sub, const QString &title, const QString &hint, QWidget *parent)
    : QFrame(parent), m_sub(sub), m_hint(hint)
{
    // The icon is painted in the left margin rather than being a widget of its own: a panel holds fifty rows.
    const QPoint icon = iconPlace(sub);
    auto *row = new QHBoxLayout(this);
    // The left margin makes room for the painted icon: 12 + 18 + 10 = 40 for a box, 6 + 14 + 10 =
    // 30 for a sub-row.
    row->setContentsMargins(icon.x() + iconSize(sub) + kIconGap, icon.y(), sub ? 4 : 10, sub ? 6 : 10);
    row->setSpacing(kIconGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = styledLabel(title, Theme::kText, sub ? 13 : 14, !sub, this, u"title"_s);
    m_title->setWordWrap(true);
    m_note = styledLabel(hint, Theme::kTextSecondary, 11, false, this, u"hint"_s);
    m_note->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_note);
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(this);
    m_switch->setAccessibleName(title);
    if (sub)
        m_switch->setScale(0.85);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &ToggleSwitch::clicked, this, &RightRow::switched);
}

void RightRow::setState(bool value, bool enabled, const QString &note)
{
    m_on = value;
    m_switch->setChecked(value);
    m_switch->setEnabled(enabled);
    setTextColor(m_title, enabled ? Theme::kText : Theme::kTextSecondary);
    m_note->setText(note.isEmpty() ? m_hint : note);
    // Only a note on a disabled row gets the accent colour; on an enabled row it looks like the
    // hint.
    setTextColor(m_note, !note.isEmpty() && !enabled ? alpha(Theme::kAccent, 0.7) : Theme::kTextSecondary);
    // The tint and the icon are painted from m_on, so a new value needs a repaint to show.
    update();
}

QString RightRow::shownHint() const
{
    return m_note->text();
}

void RightRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_sub) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the 1 pixel pen on pixel centres, which keeps the straight
        // edges sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_on ? alpha(Theme::kAccent, 0.4) : Theme::kBorder, 1));
        p.setBrush(m_on ? alpha(Theme::kAccent, 0.06) : QColor(Qt::transparent));
        p.drawRoundedRect(box, kRadius, kRadius);
        p.restore();
    }
    p.drawPixmap(iconPlace(m_sub), rowIcon(m_sub, m_on));
}

SubRowsBlock::SubRowsBlock(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kSubIndent + kLineWidth + 6, 2, 0, 2);
    column->setSpacing(0);
    setMinimumHeight(40);
}

void SubRowsBlock::addRow(QWidget *row)
{
    // The cast holds because the constructor installs a QVBoxLayout. addWidget() also makes the
    // block the row's parent.
    static_cast<QVBoxLayout *>(layout())->addWidget(row);
}

void SubRowsBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(kSubIndent, 4, kLineWidth, height() - 8), Theme::kBorder);
}
