#include "admin/log_rows.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"
#include "shared/admin_controls.h"

#include <QPainter>
#include <QSet>
#include <QTextLayout>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGap = 6; // between cards
constexpr int kEdge = 4;
constexpr int kPadding = 12;
constexpr int kTimeWidth = 160;
constexpr int kPersonWidth = 190;
constexpr int kFirstLine = 20;
constexpr int kDetailLine = 17;
constexpr int kPathLine = 16;
constexpr int kMoreHeight = 48;
constexpr qreal kRadius = 8;

const QFont &timeFont()
{
    // Roboto's figures are of equal width, so the time column reads as a table.
    static const QFont font = Theme::bodyFont(13);
    return font;
}
const QFont &personFont()
{
    static const QFont font = Theme::bodyFont(13, QFont::Bold);
    return font;
}
const QFont &actionFont()
{
    static const QFont font = Theme::bodyFont(13);
    return font;
}
const QFont &smallFont()
{
    static const QFont font = Theme::bodyFont(11);
    return font;
}
const QFont &detailFont()
{
    static const QFont font = Theme::bodyFont(12);
    return font;
}

int textWidth(int rowWidth)
{
    return rowWidth - kEdge - 2 * kPadding - kTimeWidth;
}

// The room the details need on one line: 0 when empty, more than any width when they hold a line break.
int detailWidth(const QString &details)
{
    if (details.isEmpty())
        return 0;
    if (details.contains(u'\n'))
        return std::numeric_limits<int>::max();
    return QFontMetrics(detailFont()).horizontalAdvance(details);
}

// Scripts whose shaped width stays within a few per cent of the sum of the letters' own advances (Latin,
// Greek, Cyrillic, dashes, quotes, "№"), numbered one after the other; any other letter (-1) is measured by
// shaping the whole text.
constexpr int kPlainLow = 0x0530;
constexpr int kPlainLetters = kPlainLow + 0x150;

int plainLetter(char16_t c)
{
    if (c < kPlainLow)
        return c;
    return c >= 0x2000 && c < 0x2150 ? kPlainLow + (c - 0x2000) : -1;
}

QString refusalTag(const LogEntry &entry)
{
    return u"отказ "_s + QString::number(entry.status);
}

// The line breaks of the details read as spaces; the second of two lines is cut with an ellipsis.
void paintDetails(QPainter *p, const ShapedTexts &texts, const QString &details, const QRect &box, int lines)
{
    const int baseline = box.top() + texts.ascent();
    QString text = details;
    text.replace(u'\n', u' ');
    if (lines == 1) {
        texts.draw(*p, QPoint(box.left(), baseline), text);
        return;
    }
    QTextLayout layout(text, texts.font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(box.width());
    layout.endLayout();
    const int cut = first.textLength();
    texts.draw(*p, QPoint(box.left(), baseline), text.left(cut).trimmed());
    texts.draw(*p, QPoint(box.left(), baseline + kDetailLine), text.mid(cut).trimmed(), box.width());
}

} // namespace

void LogRowsModel::replace(const QList<LogEntry> &entries)
{
    beginResetModel();
    m_entries = entries;
    m_more = false;
    endResetModel();
}

void LogRowsModel::append(const QList<LogEntry> &entries)
{
    // The journal grows while the person pages (reading it is logged too), so a page asked for by offset
    // starts with entries already held: those are left out.
    QSet<qint64> held;
    for (const LogEntry &entry : std::as_const(m_entries))
        held.insert(entry.id);
    QList<LogEntry> fresh;
    for (const LogEntry &entry : entries) {
        if (entry.id == 0 || !held.contains(entry.id)) {
            fresh.append(entry);
            held.insert(entry.id);
        }
    }
    if (fresh.isEmpty())
        return;
    // The "more" row moves to the end: remove it and insert the page with it behind.
    if (m_more) {
        beginRemoveRows({}, int(m_entries.size()), int(m_entries.size()));
        m_more = false;
        endRemoveRows();
    }
    beginInsertRows({}, int(m_entries.size()), int(m_entries.size() + fresh.size()) - 1);
    m_entries.append(fresh);
    endInsertRows();
}

void LogRowsModel::setMore(bool more, const ReadStatus &read)
{
    const bool wasUnderWay = m_read.underWay();
    m_read = read;
    if (more != m_more) {
        const int row = int(m_entries.size());
        if (more)
            beginInsertRows({}, row, row);
        else
            beginRemoveRows({}, row, row);
        m_more = more;
        more ? endInsertRows() : endRemoveRows();
        return;
    }
    if (m_read.underWay() != wasUnderWay) {
        if (m_more)
            Q_EMIT dataChanged(index(int(m_entries.size())), index(int(m_entries.size())));
    }
}

int LogRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size()) + (m_more ? 1 : 0);
}

QVariant LogRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (isMoreRow(index.row()))
        return m_read.underWay() ? u"Загружаю…"_s : u"ПОКАЗАТЬ ЕЩЁ"_s;
    const LogEntry &entry = m_entries.at(index.row());
    return logPerson(entry) + u": "_s + entry.action;
}

QString logTimeText(qint64 at)
{
    return nskTime(at).toString(u"dd.MM.yyyy  HH:mm:ss"_s);
}

QString logPerson(const LogEntry &entry)
{
    if (!entry.actorName.isEmpty())
        return entry.actorName;
    return entry.actorEmail.isEmpty() ? u"без имени"_s : entry.actorEmail;
}

LogRowDelegate::LogRowDelegate(LogRowsModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_time(timeFont()), m_person(personFont()),
      m_action(actionFont()), m_detail(detailFont()), m_small(smallFont())
{
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_detailWidth.clear(); });
}

// Lines the details take: one when they fit, else two (the second cut with an ellipsis).
int LogRowDelegate::detailLines(int row, int width) const
{
    while (m_detailWidth.size() <= row)
        m_detailWidth.append(estimate(m_model->entry(int(m_detailWidth.size())).details));
    Width &measured = m_detailWidth[row];
    // Only a text whose estimate comes close to the width is shaped, once: a journal of thousands of entries
    // is laid out without shaping every line, and the answer is still exact.
    if (!measured.exact && measured.width * 0.9 <= width && width <= measured.width * 1.1) {
        measured.width = detailWidth(m_model->entry(row).details);
        measured.exact = true;
    }
    return measured.width == 0 ? 0 : measured.width > width ? 2 : 1;
}

// The one-line width from the letters' advances (each letter measured once); texts that need shaping, hold
// a line break or are empty get their exact answer straight away.
LogRowDelegate::Width LogRowDelegate::estimate(const QString &details) const
{
    if (details.isEmpty() || details.contains(u'\n'))
        return {detailWidth(details), true};
    if (m_advances.isEmpty())
        m_advances.fill(-1, kPlainLetters);
    qreal sum = 0;
    for (const QChar ch : details) {
        const int letter = plainLetter(ch.unicode());
        if (letter < 0)
            return {detailWidth(details), true};
        qreal &advance = m_advances[letter];
        if (advance < 0)
            advance = QFontMetricsF(detailFont()).horizontalAdvance(ch);
        sum += advance;
    }
    return {int(std::ceil(sum)), false};
}

QSize LogRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const LogRowsModel *>(index.model());
    const int width = listRowWidth(option);
    if (model->isMoreRow(index.row()))
        return QSize(width, kMoreHeight);
    const int lines = detailLines(index.row(), textWidth(width));
    return QSize(width, 2 * 8 + kFirstLine + lines * kDetailLine + kPathLine + kGap);
}

void LogRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const LogRowsModel *>(index.model());
    const QRect row = option.rect;
    p->save();
    if (model->isMoreRow(index.row())) {
        p->setFont(personFont());
        p->setPen(model->moreUnderWay() ? Theme::kTextSecondary : Theme::kAccent);
        drawCellText(*p, row, Qt::AlignCenter, index.data().toString());
        p->restore();
        return;
    }
    const LogEntry &entry = model->entry(index.row());
    const bool refused = entry.refused();
    const QRect card(row.left(), row.top(), row.width(), row.height() - kGap);
    p->setRenderHint(QPainter::Antialiasing);
    Theme::paintCard(*p, card, kRadius);
    p->setPen(Qt::NoPen);
    p->setBrush(refused ? Theme::kAccent : Theme::kBorder);
    p->drawRoundedRect(QRectF(card.left(), card.top(), kEdge + kRadius, card.height()), kRadius, kRadius);
    p->setBrush(Theme::kSurface);
    p->drawRect(QRectF(card.left() + kEdge, card.top() + 1, kRadius, card.height() - 2));

    const int left = card.left() + kEdge + kPadding;
    const int right = card.right() - kPadding;
    const int baseline = card.top() + 8 + m_action.ascent() + 2;
    p->setFont(timeFont());
    p->setPen(Theme::kTextSecondary);
    m_time.draw(*p, QPoint(left, baseline), logTimeText(entry.at));

    const int personLeft = left + kTimeWidth;
    p->setFont(personFont());
    p->setPen(Theme::kText);
    m_person.draw(*p, QPoint(personLeft, baseline), logPerson(entry), kPersonWidth - 10);

    int actionRight = right;
    if (refused) {
        const QFontMetrics tagMetrics(smallFont());
        const QString tag = refusalTag(entry);
        const int tagWidth = tagMetrics.horizontalAdvance(tag) + 12;
        const QRectF tagBox(right - tagWidth, card.top() + 9, tagWidth, 18);
        p->setFont(smallFont());
        p->setPen(Theme::kAccent);
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(tagBox.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        drawCellText(*p, tagBox, Qt::AlignCenter, tag);
        actionRight = int(tagBox.left()) - 8;
    }
    const int actionLeft = personLeft + kPersonWidth;
    p->setFont(actionFont());
    p->setPen(refused ? Theme::kAccent : Theme::kText);
    m_action.draw(*p, QPoint(actionLeft, baseline), entry.action, qMax(0, actionRight - actionLeft));

    int top = card.top() + 8 + kFirstLine;
    const int width = right - personLeft;
    const int lines = detailLines(index.row(), textWidth(row.width()));
    if (lines > 0) {
        p->setFont(detailFont());
        p->setPen(Theme::kTextSecondary);
        paintDetails(p, m_detail, entry.details, QRect(personLeft, top, width, lines * kDetailLine), lines);
        top += lines * kDetailLine;
    }
    static const QColor pathColor = Theme::kBorder.lighter(150);
    p->setFont(smallFont());
    p->setPen(pathColor);
    m_small.draw(*p, QPoint(personLeft, top + m_small.ascent()), entry.method + u' ' + entry.path, width);
    p->restore();
}
