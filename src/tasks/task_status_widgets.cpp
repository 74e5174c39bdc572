/*
 * Builds the small widgets that show how far a supply task has got: captioned progress bars,
 * bordered lists of documents or receipts, icon badges and chips. The public builders turn plain
 * values into texts, colours and a fraction; the bars, lists and simple badges then go through the
 * shared helpers scaleBar, registryBlock and badge, which lay them out. Percentages and ratios are
 * forced into range before they are shown. A click action, where one is given, moves through the
 * builder into a ClickFrame, and a pencil icon marks the piece as clickable. The returned widgets
 * have no parent, so the caller has to place or own them.
 */
#include "tasks/task_status_widgets.h"

#include "core/records/task_docs_api.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/click_frame.h"
#include "shared/money.h"
#include "shared/task_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBarHeight = 7;
constexpr int kStatusPx = 12;
// Fixed width of the date labels in registryBlock, so that the descriptions start at the same
// place from row to row.
constexpr int kDateColumn = 74;
// A payment counts as full from this ratio on, so a tiny remainder does not keep the bar yellow:
// 999.50 paid of 1000 gives 0.9995 and turns green.
constexpr double kFullRatio = 0.999;
const auto kSeparator = u"  ·  "_s;

QLabel *iconLabel(TaskIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(taskPixmap(icon, color, size));
    label->setFixedSize(size, size);
    return label;
}

// The finite check comes first because std::clamp hands NaN back unchanged. Infinity, too, becomes
// 0 here and not 1.
double clamp01(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

QWidget *scaleBar(const QString &caption, const QString &status, const QColor &statusColor, double fraction,
                  const QColor &fill, OpenAction open = {})
{
    // Read before the move in the next line: a moved-from std::function may be empty or not, so
    // asking it later would not tell whether to draw the pencil.
    const bool clickable = bool(open);
    auto *piece = new ClickFrame(std::move(open));
    auto *layout = new QVBoxLayout(piece);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(styledLabel(caption, Theme::kTextSecondary, kStatusPx, false, piece, u"caption"_s));
    if (clickable)
        row->addWidget(iconLabel(TaskIcon::pencil, Theme::kTextSecondary, 12, piece));
    row->addStretch(1);
    row->addWidget(styledLabel(status, statusColor, kStatusPx, true, piece, u"status"_s));
    layout->addLayout(row);
    layout->addWidget(new TaskScaleBar(fraction, fill, piece));
    return piece;
}

struct RegRow
{
    QString date;
    QString description;
    QString amount;
};

// The frame around a titled list: a head with the count and the total, then a line per row. The
// total comes from the caller, since the rows carry amounts already turned into text.
QWidget *registryBlock(int count, TaskIcon icon, OpenAction open, const QList<RegRow> &rows,
                       const QString &title, double total)
{
    const bool clickable = bool(open);
    auto *box = new ClickFrame(std::move(open));
    box->setObjectName(u"registryBlock"_s);
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the border stays on the box; a bare rule would be
    // inherited by the labels inside it.
    box->setStyleSheet(
        u"#registryBlock { border: 1px solid %1; border-radius: 10px; }"_s.arg(Theme::css(Theme::kBorder)));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(icon, Theme::kTextSecondary, 16, box));
    head->addWidget(styledLabel(title + u"  ("_s + QString::number(count) + u')', Theme::kText, 12, true, box,
                                u"title"_s));
    head->addStretch(1);
    head->addWidget(styledLabel(moneyFull(total), Theme::kAccent, 13, true, box, u"total"_s));
    if (clickable)
        head->addWidget(iconLabel(TaskIcon::pencil, Theme::kTextSecondary, 12, box));
    layout->addLayout(head);
    for (const RegRow &row : rows) {
        auto *line = new QHBoxLayout;
        auto *date = styledLabel(row.date, Theme::kTextSecondary, 12, false, box, u"date"_s);
        date->setFixedWidth(kDateColumn);
        auto *description = styledLabel(row.description, Theme::kText, 12, false, box, u"description"_s);
        description->setWordWrap(true);
        // Word wrap alone would let a long description stretch the block; the cap leaves room for
        // two lines of text.
        description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2);
        line->addWidget(date, 0, Qt::AlignTop);
        line->addWidget(description, 1);
        line->addWidget(styledLabel(row.amount, Theme::kText, 12, true, box, u"amount"_s), 0, Qt::AlignTop);
        layout->addLayout(line);
    }
    return box;
}

QWidget *badge(TaskIcon icon, const QColor &color, int size, const QString &tooltip)
{
    auto *label = iconLabel(icon, color, size, nullptr);
    label->setToolTip(plainToolTip(tooltip));
    return label;
}

} // namespace

// The fraction is clamped once here, so paintEvent can multiply by it without leaving the widget.
TaskScaleBar::TaskScaleBar(double fraction, const QColor &fill, QWidget *parent)
    : QWidget(parent), m_fraction(clamp01(fraction)), m_fill(fill)
{
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TaskScaleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    p.setBrush(Theme::kSlate);
    p.drawRoundedRect(rect(), radius, radius);
    if (m_fraction > 0) {
        QRectF filled = rect();
        // The filled part is at least as wide as it is high, or its rounded ends would collapse.
        // On a 200-pixel bar a fraction of 0.01 would be 2 pixels wide; it is drawn 7 wide, as a
        // dot. Zero draws no fill at all.
        filled.setWidth(std::max(filled.height(), filled.width() * m_fraction));
        p.setBrush(m_fill);
        p.drawRoundedRect(filled, radius, radius);
    }
}

// The ratio is clamped but the sums in the text are not: 12000 paid of 10000 shows 100% beside the
// real 12000. An invoice sum of zero or less counts as 0% instead of being divided by.
QWidget *paymentScaleBar(double summaScheta, double paid)
{
    const double ratio = clamp01(summaScheta > 0 ? paid / summaScheta : 0);
    const bool full = ratio >= kFullRatio;
    const QString status = QString::number(std::lround(ratio * 100)) + u"%"_s + kSeparator + moneyFull(paid) +
                           u" из "_s + moneyFull(summaScheta);
    return scaleBar(u"Оплата"_s, status, full ? Theme::kGreen : Theme::kText, ratio,
                    full ? Theme::kGreen : Theme::kYellow);
}

QWidget *balancePaidBar()
{
    return scaleBar(u"Оплата"_s, u"с баланса поставщика"_s, Theme::kGreen, 1, Theme::kGreen);
}

// Only exactly 100 after clamping turns green; 99 stays yellow, without the tolerance the payment
// bar has.
QWidget *deliveryScaleBar(int percent)
{
    const int shown = std::clamp(percent, 0, 100);
    const bool full = shown == 100;
    return scaleBar(u"Поставка"_s, QString::number(shown) + u"% пришло"_s,
                    full ? Theme::kGreen : Theme::kText, shown / 100.0,
                    full ? Theme::kGreen : Theme::kYellow);
}

// At zero percent the bar is still built if it can be clicked, since it is then the way to open
// the documents; without an action there is nothing to show. For 40 percent and 2 documents the
// status reads "40%  ·  2 док.", and a count below 1 leaves out the second half.
QWidget *docsScaleBar(int percent, int count, OpenAction open)
{
    const int shown = std::clamp(percent, 0, 100);
    if (shown == 0 && !open)
        return nullptr;
    const bool full = shown == 100;
    QString status = u"не закрыты"_s;
    if (shown > 0) {
        status = QString::number(shown) + u'%';
        if (count >= 1)
            status += kSeparator + QString::number(count) + u" док."_s;
    }
    return scaleBar(u"Документы"_s, status, full ? Theme::kGreen : Theme::kText, shown / 100.0,
                    full ? Theme::kGreen : Theme::kYellow, std::move(open));
}

QWidget *docsBlock(const QList<SupplyDoc> &docs, OpenAction open)
{
    if (docs.isEmpty())
        return nullptr;
    QList<RegRow> rows;
    double total = 0;
    for (const SupplyDoc &doc : docs) {
        // The label that came with the document wins; the one derived from its kind only fills in
        // when that is empty.
        const QString label = doc.kindLabel.isEmpty() ? docKindLabel(doc.kind) : doc.kindLabel;
        rows << RegRow{docDate(doc.docDate), label + u" № "_s + doc.number, moneyFull(doc.summa)};
        total += doc.summa;
    }
    return registryBlock(int(docs.size()), TaskIcon::document, std::move(open), rows, u"ДОКУМЕНТЫ"_s, total);
}

QWidget *receiptsBlock(const QList<WriteOff> &entries, bool isBalance)
{
    if (entries.isEmpty())
        return nullptr;
    QList<RegRow> rows;
    double total = 0;
    for (const WriteOff &entry : entries) {
        // A description of blanks alone is replaced by a dash, so the row does not look broken;
        // any other text is shown untrimmed.
        const QString description = entry.opisanie.trimmed().isEmpty() ? u"—"_s : entry.opisanie;
        rows << RegRow{docDate(entry.createdAt), description, moneyFull(entry.summa)};
        total += entry.summa;
    }
    return registryBlock(int(entries.size()), TaskIcon::truck, {}, rows,
                         isBalance ? u"СПИСАНИЯ С БАЛАНСА"_s : u"ПОСТУПЛЕНИЯ"_s, total);
}

// Three outcomes: nullptr at 0, a single filled icon at 100, and in between an icon with the
// percentage beside it. Callers must expect the nullptr.
QWidget *docsBadge(int percent, int size)
{
    const int shown = std::clamp(percent, 0, 100);
    if (shown == 0)
        return nullptr;
    if (shown == 100)
        return badge(TaskIcon::documentFilled, Theme::kSuccess, size, u"Документы закрыты полностью"_s);
    auto *piece = new QWidget;
    auto *layout = new QHBoxLayout(piece);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(iconLabel(TaskIcon::document, Theme::kYellow, size, piece));
    // The text is 6 pixels smaller than the icon but not below 6: an icon of 17 gets text of 11,
    // an icon of 10 gets text of 6.
    layout->addWidget(styledLabel(QString::number(shown) + u'%', Theme::kYellow, std::max(size - 6, 6), true,
                                  piece, u"percent"_s));
    piece->setToolTip(plainToolTip(u"Документы закрыты на %1%"_s.arg(shown)));
    return piece;
}

// Nothing is checked here: the caller must already know that everything arrived and the invoice is
// not fully paid, as the tooltip states.
QWidget *deliveredBadge(int size)
{
    return badge(TaskIcon::warning, Theme::kOchre, size,
                 u"Материалы/услуги по этой задаче получены в полном объёме, а счёт оплачен не полностью"_s);
}

QWidget *balanceSpendBadge(int size)
{
    return badge(
        TaskIcon::wallet, Theme::kSteelBlue, size,
        u"Работа в счёт баланса поставщика: деньги за неё ушли раньше, пополнением — отдельной оплаты у "
        u"задачи нет"_s);
}

QWidget *balanceTopUpBadge(int size)
{
    return badge(
        TaskIcon::piggyBank, Theme::kSteelBlue, size,
        u"Пополнение баланса поставщика: этой задачей деньги кладутся в общий котёл, товар по ней не едет"_s);
}

QWidget *supplierLine(const QString &supplier)
{
    // The trimmed name is used for the test, the label and the tooltip alike, so stray blanks are
    // not shown.
    const QString name = supplier.trimmed();
    if (name.isEmpty())
        return nullptr;
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(iconLabel(TaskIcon::factory, Theme::kTextSecondary, 13, line));
    layout->addWidget(styledLabel(u"поставщик "_s, Theme::kTextSecondary, 11, false, line));
    auto *label = new ElidedLabel(name, line);
    label->setObjectName(u"name"_s);
    label->setFont(Theme::bodyFont(11, QFont::Bold));
    layout->addWidget(label, 1);
    line->setToolTip(plainToolTip(u"Поставщик: "_s + name));
    return line;
}

QWidget *payerChip(const QString &payer)
{
    if (payer.trimmed().isEmpty())
        return nullptr;
    auto *chip = new QWidget;
    chip->setObjectName(u"payerChip"_s);
    chip->setAttribute(Qt::WA_StyledBackground);
    QColor ground = Theme::kSkyBlue;
    ground.setAlphaF(0.13);
    chip->setStyleSheet(u"#payerChip { background: %1; border-radius: 6px; }"_s.arg(Theme::css(ground)));
    auto *layout = new QHBoxLayout(chip);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(4);
    layout->addWidget(iconLabel(TaskIcon::bank, Theme::kSkyBlue, 12, chip));
    auto *label = new ElidedLabel(payer, chip);
    label->setObjectName(u"name"_s);
    label->setFont(Theme::bodyFont(11, QFont::Medium));
    setTextColor(label, Theme::kSkyBlue);
    // A short name keeps its full width, a long one may shrink to 160 pixels: a text 90 wide gets
    // a minimum of 90, one 300 wide gets 160. The tooltip holds the whole name in either case.
    label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(payer), 160));
    layout->addWidget(label, 1);
    chip->setToolTip(plainToolTip(u"Плательщик: "_s + payer));
    return chip;
}

QWidget *deliveryDateChip(const QString &deliveryDate, int deliveryPercent, QDate today)
{
    // The first ten characters are taken as the date, so "2030-05-17T08:00:00" shows 17.05.2030
    // with no time zone shift.
    QDate date = QDate::fromString(deliveryDate.left(10), Qt::ISODate);
    // A text longer than ten characters must also parse as a whole: "2030-05-17abc" has a valid
    // start but gives no chip.
    if (!date.isValid() ||
        (deliveryDate.size() > 10 && !QDateTime::fromString(deliveryDate, Qt::ISODate).isValid()))
        return nullptr;
    // The comparison is strict, so a delivery due today is not overdue yet, and a past date with
    // 100 percent delivered is not overdue either.
    const bool overdue = date < today && deliveryPercent < 100;
    const QColor color = overdue ? Theme::kAccent : Theme::kText;
    auto *chip = new QWidget;
    auto *layout = new QHBoxLayout(chip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(iconLabel(TaskIcon::truck, color, 13, chip));
    layout->addWidget(styledLabel(date.toString(u"dd.MM.yyyy"_s), color, 11, overdue, chip, u"date"_s));
    return chip;
}
