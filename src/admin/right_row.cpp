#include "admin/right_row.h"

#include "admin/admin_icons.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "core/ui/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBoxIcon = 18;
constexpr int kSubIcon = 14;
constexpr qreal kRadius = 10;
constexpr int kSubIndent = 14;
constexpr int kLineWidth = 2;

QColor alpha(QColor color, qreal a)
{
    color.setAlphaF(a);
    return color;
}
} // namespace

RightRow::RightRow(bool sub, const QString &title, const QString &hint, QWidget *parent)
    : QFrame(parent), m_sub(sub), m_hint(hint)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sub ? 6 : 12, sub ? 6 : 10, sub ? 4 : 10, sub ? 6 : 10);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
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
    const int size = m_sub ? kSubIcon : kBoxIcon;
    const QColor iconColor = value ? Theme::kAccent : Theme::kBorder.lighter(130);
    m_icon->setPixmap(
        adminIcon(m_sub ? AdminIcon::SubArrow : AdminIcon::Folder, iconColor, size).pixmap(size));
    setTextColor(m_title, enabled ? Theme::kText : Theme::kTextSecondary);
    m_note->setText(note.isEmpty() ? m_hint : note);
    setTextColor(m_note, !note.isEmpty() && !enabled ? alpha(Theme::kAccent, 0.7) : Theme::kTextSecondary);
    update();
}

QString RightRow::shownHint() const
{
    return m_note->text();
}

void RightRow::paintEvent(QPaintEvent *)
{
    if (m_sub)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_on ? alpha(Theme::kAccent, 0.4) : Theme::kBorder, 1));
    p.setBrush(m_on ? alpha(Theme::kAccent, 0.06) : QColor(Qt::transparent));
    p.drawRoundedRect(box, kRadius, kRadius);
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
    static_cast<QVBoxLayout *>(layout())->addWidget(row);
}

void SubRowsBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(kSubIndent, 4, kLineWidth, height() - 8), Theme::kBorder);
}
