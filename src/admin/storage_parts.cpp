/*
 * Turns a storage summary into bars and paints both them and the list of project folders.
 * usageBars settles the texts and the relative lengths once, and StorageBarWidget then only draws
 * the bar it was given, never going back to the summary. The folder delegate works straight from
 * the model's entries and lays out its columns from the right edge inwards, so the title takes up
 * whatever width is left.
 */
#include "admin/storage_parts.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBarHeight = 6;
constexpr int kSizeColumn = 90;
constexpr int kFilesColumn = 110;

QString filesText(qint64 files)
{
    return QString::number(files) + u" файлов"_s;
}

} // namespace

QList<UsageBar> usageBars(const StorageSummary &summary)
{
    // Starting from at least 1 keeps the divisions below from dividing by zero when nothing is
    // stored. With a database of 50 bytes and groups of 200 and 0, the scale is 200: the first
    // group gets length 1, the database 0.25, and the empty group no bar.
    qint64 scale = qMax<qint64>(1, summary.dbBytes);
    for (const StorageEntry &group : summary.groups)
        scale = qMax(scale, group.bytes);
    QList<UsageBar> bars;
    for (const StorageEntry &group : summary.groups) {
        if (group.bytes != 0)
            bars.append({group.title, prettyBytes(group.bytes) + u"  ·  "_s + filesText(group.files),
                         double(group.bytes) / double(scale)});
    }
    // The database bar is added even at zero bytes, so the list is never empty.
    bars.append({u"База данных"_s, prettyBytes(summary.dbBytes), double(summary.dbBytes) / double(scale)});
    return bars;
}

bool diskLow(qint64 total, qint64 free)
{
    // The comparison is strict: of 100 bytes, 9 free is low and 10 is not. A total of 0 with 0
    // free, as in a default summary, gives no warning.
    return double(free) < 0.1 * double(total);
}

StorageBarWidget::StorageBarWidget(const UsageBar &bar, StorageBarLook look, QWidget *parent)
    : QWidget(parent), m_bar(bar), m_card(look.card), m_low(look.low)
{
    // The texts are painted, not held in child labels, so assistive tools learn them only from
    // this name.
    setAccessibleName(bar.label + u' ' + bar.text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StorageBarWidget::sizeHint() const
{
    return QSize(400, m_card ? 84 : 44);
}

void StorageBarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF area = rect();
    const QColor red = m_low ? Theme::kSalmon : Theme::kAccent;
    if (m_card) {
        // The half-pixel inset centres a one-pixel outline on whole pixels, which keeps it sharp
        // under antialiasing.
        Theme::paintCard(p, area.adjusted(0.5, 0.5, -0.5, -0.5), 12, m_low ? Theme::kSalmon : Theme::kBorder);
        area.adjust(18, 16, -18, -18);
    }
    const QFont labelFont = m_card ? Theme::captionFont(15) : Theme::bodyFont(13);
    const QFont textFont = Theme::bodyFont(m_card ? 13 : 12);
    const QFontMetrics labelMetrics(labelFont);
    const QFontMetrics textMetrics(textFont);
    const int textWidth = textMetrics.horizontalAdvance(m_bar.text);
    p.setFont(labelFont);
    p.setPen(Theme::kText);
    const QRectF line(area.left(), area.top(), area.width(), labelMetrics.height());
    // The label's box ends 12 px before the size text, so a long label cannot run into it.
    drawCellText(p, line.adjusted(0, 0, -textWidth - 12, 0), Qt::AlignLeft | Qt::AlignVCenter, m_bar.label);
    p.setFont(textFont);
    p.setPen(m_card ? red : Theme::kTextSecondary);
    drawCellText(p, line, Qt::AlignRight | Qt::AlignVCenter, m_bar.text);

    const QRectF track(area.left(), area.bottom() - kBarHeight, area.width(), kBarHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::kBorder);
    p.drawRoundedRect(track, kBarHeight / 2.0, kBarHeight / 2.0);
    const double share = qBound(0.0, m_bar.length, 1.0);
    if (share > 0) {
        p.setBrush(red);
        // A tiny share is widened to the bar's height, 6 px, so its rounded ends keep their shape:
        // 0.001 of a 400 px track would otherwise be 0.4 px. A zero share draws nothing.
        p.drawRoundedRect(
            QRectF(track.left(), track.top(), qMax(track.height(), track.width() * share), track.height()),
            kBarHeight / 2.0, kBarHeight / 2.0);
    }
}

QSize ProjectFolderDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(listRowWidth(option), kRowHeight);
}

void ProjectFolderDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The cast is unchecked, so the view must use ProjectFolderModel directly; an index from a
    // proxy model would carry the proxy here.
    const auto *model = static_cast<const ProjectFolderModel *>(index.model());
    const StorageEntry &entry = model->entry(index.row());
    const QRect row = option.rect;
    // The frame is 7 px shorter than the row, which leaves the gap between neighbouring folders.
    const QRectF frame(row.left() + 0.5, row.top() + 0.5, row.width() - 1, row.height() - 7);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    Theme::paintCard(*p, frame, 8, entry.garbage ? Theme::kAmber : Theme::kBorder);
    const QRectF icon(frame.left() + 12, frame.center().y() - 9, 18, 18);
    paintAdminIcon(*p, entry.garbage ? AdminIcon::Bin : AdminIcon::Folder, icon,
                   entry.garbage ? Theme::kAmber : Theme::kTextSecondary);

    const QFont titleFont = Theme::bodyFont(13);
    const QFont smallFont = Theme::bodyFont(12);
    // For a row 600 px wide starting at 0, `right` is 585, the size column starts at 495, the
    // files column at 385, and the title runs from 40 for 335 px.
    const int right = int(frame.right()) - 14;
    const QRect size(right - kSizeColumn, int(frame.top()), kSizeColumn, int(frame.height()));
    const QRect files(size.left() - kFilesColumn, size.top(), kFilesColumn, size.height());
    const int titleLeft = int(icon.right()) + 10;
    const QRect title(titleLeft, size.top(), files.left() - 10 - titleLeft, size.height());
    p->setFont(titleFont);
    p->setPen(Theme::kText);
    drawCellText(*p, title, Qt::AlignLeft | Qt::AlignVCenter, entry.title);
    p->setFont(smallFont);
    p->setPen(Theme::kTextSecondary);
    drawCellText(*p, files, Qt::AlignLeft | Qt::AlignVCenter, filesText(entry.files));
    p->setPen(Theme::kText);
    drawCellText(*p, size, Qt::AlignRight | Qt::AlignVCenter, prettyBytes(entry.bytes));
    p->restore();
}
