/*
 * Builds two panels as widget trees from the state of a read: a plan report as a column of cards,
 * and the list of goods that arrived unpaid. Each builder puts a header on top and then picks one
 * body: an error with a retry button, a busy bar, or the content. The panels do not follow later
 * changes of the read, so a new state needs a new build; what the user does goes out through the
 * callbacks in the actions. ReportCardBox alone keeps state, the glow of its hover, and its click
 * is what opens a card's list. Cards are made without a parent and get their owner from the layout
 * they are added to.
 */
#include "procurement/supply_panels.h"

#include "core/records/currency.h"
#include "core/ui/busy_bar.h"
#include "core/ui/divider_line.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/task_status_style.h"
#include "core/ui/theme.h"
#include "shared/money_in_currency.h"
#include "shared/task_icons.h"
#include "shared/task_list_icons.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardSpacing = 14;
constexpr int kArrivedSpacing = 10;
// Used both as the grid column's minimum width and as the fixed width of each caption, which keeps
// the values of all arrived cards in line.
constexpr int kLabelColumn = 96;

QString colourCss(const QColor &colour)
{
    return Theme::css(colour);
}

// Wrapping is on, so a long note grows downwards instead of forcing the panel wider.
QLabel *greyLabel(const QString &text, QWidget *parent, int px = 12, bool italic = false)
{
    auto *label = plainLabel(text, parent);
    label->setWordWrap(true);
    QFont font = Theme::bodyFont(px);
    font.setItalic(italic);
    label->setFont(font);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

// The click is connected with `parent` as its context and holds its own copy of the action. The
// action must be set: calling an empty std::function throws.
QToolButton *iconButton(const QPixmap &icon, const QString &tip, QWidget *parent,
                        std::function<void()> action)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, parent, [action] { action(); });
    return button;
}

QLabel *iconLabel(const QPixmap &icon, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon);
    return label;
}

// Icon, title, refresh and close, then a divider.
QWidget *panelHeader(const QPixmap &icon, const QString &title, std::function<void()> refresh,
                     std::function<void()> close, QWidget *parent)
{
    // Adds no line under itself; both panel builders put a dividerLine right after it.
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 8, 10);
    auto *caption = new QLabel(title, header);
    caption->setFont(Theme::bodyFont(15, QFont::Bold));
    row->addWidget(iconLabel(icon, header));
    // The title takes all the spare width, which pushes the two buttons to the right edge.
    row->addWidget(caption, 1);
    row->addWidget(iconButton(listPixmap(ListIcon::refresh, Theme::kTextSecondary, 18), u"Обновить"_s, header,
                              std::move(refresh)));
    auto *closeButton = iconButton(taskPixmap(TaskIcon::close, Theme::kTextSecondary, 18), u"Закрыть"_s,
                                   header, std::move(close));
    closeButton->setObjectName(u"panelClose"_s);
    row->addWidget(closeButton);
    return header;
}

QWidget *errorView(const QString &text, const QColor &accent, std::function<void()> retry, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    // This stretch and the equal one at the end share the spare height, so the icon, text and
    // button stay in the vertical middle.
    column->addStretch(1);
    auto *icon = iconLabel(listPixmap(ListIcon::cloudOff, Theme::kTextSecondary, 32), box);
    icon->setAlignment(Qt::AlignCenter);
    auto *label = greyLabel(text, box, 13);
    label->setObjectName(u"panelError"_s);
    label->setAlignment(Qt::AlignCenter);
    auto *button = new QPushButton(u"Повторить"_s, box);
    button->setFlat(true);
    button->setFont(Theme::bodyFont(14, QFont::Bold));
    setTextColor(button, accent);
    // Retry only calls back; this view stays as it is until the panel is built again from the new
    // state.
    QObject::connect(button, &QPushButton::clicked, box, [retry] { retry(); });
    column->addWidget(icon);
    column->addWidget(label);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget *spinner(const QColor &colour, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    QProgressBar *bar = busyBar(120, box);
    // Both colours go in through one arg call: the first is the groove of the bar, the second its
    // moving part.
    bar->setStyleSheet(u"QProgressBar{background:%1;border:none;}QProgressBar::chunk{background:%2;}"_s.arg(
        colourCss(Theme::kBorder), colourCss(colour)));
    column->addStretch(1);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

// The area takes ownership of `content`, so callers make it without a parent. They also fill its
// layout before this call, as QScrollArea expects.
QWidget *scrolling(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    // Makes the content follow the width of the area, so that labels wrap to it; otherwise the
    // content would keep its own size.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// Label at the left in grey, value at the right in light semi-bold.
QWidget *figureLine(const QString &label, const QString &value, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(greyLabel(label, line, 12));
    auto *shown = plainLabel(value, line);
    shown->setFont(Theme::bodyFont(14, QFont::DemiBold));
    setTextColor(shown, Theme::kText);
    row->addWidget(shown, 0, Qt::AlignRight);
    return line;
}

// The fixed part of one report card. The figures are not here: `block` only says which member of a
// PlanReport to read, so the same specs serve every report.
struct CardSpec
{
    QString title;
    QString key;
    // A plain function pointer, so the lambdas given for it cannot capture anything. No pixmap is
    // drawn until a card is built, when the accent and size are passed in.
    QPixmap (*icon)(const QColor &color, int size);
    QColor accent;
    QString note;
    PlanReportBlock PlanReport::*block;
};

// Built once, on the first call. The order of the entries is the order of the cards on the panel.
// A card's key ends its object name, as in "reportCard_vOplate", and is also what openList
// receives, so changing a key changes both.
const QList<CardSpec> &cardSpecs()
{
    static const QList<CardSpec> specs{
        {u"В работе у снабжения"_s, u"vRabote"_s,
         [](const QColor &c, int px) { return listPixmap(ListIcon::engineer, c, px); }, Theme::kAccent,
         u"Заявки, взятые снабженцем в работу. Счетов на этом шаге ещё нет."_s, &PlanReport::vRabote},
        {u"Переданы в план оплат"_s,
         u"vPlane"_s,
         [](const QColor &c, int px) { return listPixmap(ListIcon::calendarNote, c, px); },
         Theme::kAccent,
         {},
         &PlanReport::vPlane},
        {u"На согласовании оплаты"_s,
         u"naSoglasovanii"_s,
         [](const QColor &c, int px) { return listPixmap(ListIcon::checklist, c, px); },
         Theme::kAccent,
         {},
         &PlanReport::naSoglasovanii},
        {u"В оплате"_s,
         u"vOplate"_s,
         [](const QColor &c, int px) { return listPixmap(ListIcon::payments, c, px); },
         Theme::kAccent,
         {},
         &PlanReport::vOplate},
        {u"Оплачены, но прихода нет"_s, u"paidNoArrival"_s,
         [](const QColor &c, int px) { return taskPixmap(TaskIcon::warning, c, px); }, Theme::kYellow,
         u"Оплачены полностью, но товар не поступал ни разу. Деньги ушли — груза нет."_s,
         &PlanReport::paidNoArrival},
    };
    return specs;
}

} // namespace

// `content` comes without a parent and becomes a child of this box when it is added to the layout.
// A card that is not clickable gets no hand cursor and no key handling, and setHovered and
// mouseReleaseEvent turn it away as well, so it stays still.
ReportCardBox::ReportCardBox(QWidget *content, bool clickable, QWidget *parent)
    : QFrame(parent), clickable(clickable)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(content);
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        tapKeys(this, [this] { Q_EMIT clicked(); });
    }
    m_animation.setDuration(kHoverMs);
    // Each step of the animation stores the glow and asks for a repaint; paintEvent then draws
    // from m_glow alone.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_glow = value.toReal();
        update();
    });
}

// The fade starts from the glow reached so far and not from an end of the range. If the pointer
// leaves at 0.4, it runs from 0.4 down to 0, so a quick pass over the card makes no jump. A call
// that changes nothing returns early and leaves a running fade alone.
void ReportCardBox::setHovered(bool hovered)
{
    if (!clickable || hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_animation.stop();
    m_animation.setStartValue(m_glow);
    m_animation.setEndValue(hovered ? 1.0 : 0.0);
    m_animation.start();
}

void ReportCardBox::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QFrame::enterEvent(event);
}

void ReportCardBox::leaveEvent(QEvent *event)
{
    setHovered(false);
    QFrame::leaveEvent(event);
}

void ReportCardBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card and released outside does not count as a click. The
    // base handler still runs on this object after the signal, so a slot must not delete the card
    // at once; deleteLater is the way to drop it.
    if (clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void ReportCardBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At glow 0 the card has its resting colours and at 1 the hover ones; fill and border move
    // together.
    const QColor fill = Theme::mix(Theme::kSurface, Theme::kSurfaceHover, m_glow);
    const QColor border = Theme::mix(Theme::kBorder, Theme::kAccent, m_glow);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the 1-pixel pen on the middle of the edge pixels: a card of 200 by
    // 80 is outlined from 0.5 to 199.5 and from 0.5 to 79.5. Without it half of the line would
    // fall outside the widget and be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

QWidget *reportCard(const QString &title, const PlanReportBlock &block, const QPixmap &icon,
                    const QString &key, const QColor &accent, const QString &note,
                    const ReportPanelActions &actions)
{
    // A block with no tasks still shows its figures, but has no chevron, no hint and no click,
    // since there is no list to open.
    const bool clickable = block.count > 0;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *head = new QHBoxLayout;
    auto *glyph = iconLabel(icon, content);
    auto *caption = new QLabel(title, content);
    caption->setFont(Theme::bodyFont(14, QFont::Bold));
    head->addWidget(glyph);
    head->addWidget(caption, 1);
    if (clickable) {
        auto *chevron = new QLabel(u"›"_s, content);
        chevron->setObjectName(u"cardChevron"_s);
        chevron->setFont(Theme::bodyFont(18));
        setTextColor(chevron, Theme::kTextSecondary);
        head->addWidget(chevron);
    }
    column->addLayout(head);
    column->addWidget(figureLine(u"Количество задач"_s, QString::number(block.count), content));
    // Currency headings appear only from two currencies up; with one, the amounts stand alone, and
    // with none only the task count is shown. Amounts are never added across currencies: each one
    // gets its own pair of lines.
    const bool several = block.byCurrency.size() >= 2;
    for (const ReportMoneyLine &line : block.byCurrency) {
        if (several) {
            auto *sub = plainLabel(Currency::nameOf(line.currency) + u" · "_s + QString::number(line.count) +
                                       u" шт."_s,
                                   content);
            sub->setObjectName(u"currencyHeader"_s);
            sub->setFont(Theme::bodyFont(14, QFont::Bold));
            setTextColor(sub, accent);
            column->addWidget(sub);
        }
        column->addWidget(figureLine(u"Сумма счетов"_s, moneyIn(line.totalScheta, line.currency), content));
        column->addWidget(
            figureLine(u"Сумма к оплате"_s, moneyIn(line.totalKOplate, line.currency), content));
    }
    if (!note.isEmpty())
        column->addWidget(greyLabel(note, content, 11, true));
    if (clickable)
        column->addWidget(greyLabel(u"Нажмите, чтобы открыть список задач"_s, content, 11, true));

    auto *box = new ReportCardBox(content, clickable);
    box->setObjectName(u"reportCard_"_s + key);
    // The lambda copies the callback, title and key, because the click comes long after the
    // references passed to this function may have ended.
    if (clickable)
        QObject::connect(box, &ReportCardBox::clicked, box,
                         [open = actions.openList, title, key] { open(title, key); });
    return box;
}

QWidget *buildReportPanel(const ReadState<PlanReport> &report, const ReportPanelActions &actions,
                          QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"reportPanel"_s);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(panelHeader(listPixmap(ListIcon::report, Theme::kAccent, 20), u"Отчёт"_s,
                                  actions.refresh, actions.close, panel));
    column->addWidget(dividerLine(Theme::kBorder, panel, 1));
    // A report shown stays over a refresh that failed, which the screen says.
    if (report.stage() == ReadStatus::Stage::FailedFirst) {
        // The failed stage is tested before the missing value; the other way round, a first read
        // that failed without a value would show the busy bar instead of the error.
        column->addWidget(errorView(u"Не удалось получить отчёт: "_s + report.failure().words, Theme::kAccent,
                                    actions.refresh, panel),
                          1);
    } else if (!report.hasValue()) {
        column->addWidget(spinner(Theme::kAccent, panel), 1);
    } else {
        auto *cards = new QWidget;
        auto *list = new QVBoxLayout(cards);
        list->setContentsMargins(14, 14, 14, 14);
        list->setSpacing(kCardSpacing);
        for (const CardSpec &spec : cardSpecs())
            list->addWidget(reportCard(spec.title, report.value().*spec.block, spec.icon(spec.accent, 18),
                                       spec.key, spec.accent, spec.note, actions));
        // Takes the height left over, so that few cards stay together at the top and are not
        // spread or stretched.
        list->addStretch(1);
        column->addWidget(scrolling(cards, panel), 1);
    }
    return panel;
}

QWidget *arrivedCard(const ArrivedUnpaidRow &row)
{
    auto *card = new QFrame;
    card->setObjectName(u"arrivedCard"_s);
    // The selector names the object, so the border goes round the card only. QLabel is itself a
    // QFrame, and a rule for plain QFrame would draw a box round every label inside. The name in
    // the selector has to match the object name set above.
    card->setStyleSheet(u"QFrame#arrivedCard{background:%1;border:1px solid %2;border-radius:10px;}"_s.arg(
        colourCss(Theme::kSurface), colourCss(Theme::kBorder)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    auto *tag = plainLabel(u"№"_s + (row.quilmoNum.isEmpty() ? u"—"_s : row.quilmoNum), card);
    // The marker %1 stands twice and one arg call fills both, so the text and its border share the
    // colour.
    tag->setStyleSheet(
        u"color:%1;border:1px solid %1;border-radius:4px;padding:1px 4px;font-size:11px;"_s.arg(
            colourCss(Theme::kYellow)));
    auto *title = plainLabel(row.title.isEmpty() ? u"Без названия"_s : row.title, card);
    title->setObjectName(u"arrivedTitle"_s);
    title->setWordWrap(true);
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    title->setFont(Theme::bodyFont(14, QFont::Bold));
    auto *arrived = plainLabel(u"Пришло "_s + QString::number(row.deliveryPercent) + u'%', card);
    arrived->setObjectName(u"arrivedPercent"_s);
    arrived->setFont(Theme::bodyFont(14, QFont::Bold));
    setTextColor(arrived, Theme::kYellow);
    top->addWidget(tag, 0, Qt::AlignTop);
    top->addWidget(title, 1);
    top->addWidget(arrived, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *lines = new QGridLayout;
    lines->setColumnMinimumWidth(0, kLabelColumn);
    lines->setColumnStretch(1, 1);
    int at = 0;
    // Adds one caption and value and moves on to the next row. `at` is captured by reference and
    // grows only when a line is added, so a field left out leaves no gap: with no supplier, the
    // invoice number takes row 0.
    const auto add = [&](const QString &label, QWidget *value) {
        auto *caption = greyLabel(label, card, 12);
        caption->setFixedWidth(kLabelColumn);
        lines->addWidget(caption, at, 0);
        lines->addWidget(value, at, 1);
        ++at;
    };
    const auto text = [card](const QString &value) { return plainLabel(value, card); };
    if (!row.postavshchik.isEmpty())
        add(u"Поставщик"_s, text(row.postavshchik));
    if (!row.nomerScheta.isEmpty())
        add(u"Счёт №"_s, text(row.nomerScheta));
    // Both amounts are shown even when they are zero, unlike the text fields round them, which are
    // left out when empty.
    add(u"Сумма счёта"_s, text(moneyIn(row.summaScheta, row.currency)));
    add(u"Сумма к оплате"_s, text(moneyIn(row.summaKOplate, row.currency)));
    const QColor colour = taskStatusColor(row.status);
    QColor faint = colour;
    faint.setAlphaF(0.15);
    auto *status = plainLabel(taskStatusLabelUpper(row.status), card);
    // The background is the status colour at 15%, written by channels: red 200, green 30, blue 30
    // gives rgba(200,30,30,0.15). Every arg call fills the lowest marker left, so the calls have
    // to stay in the order text colour, red, green, blue.
    status->setStyleSheet(u"color:%1;background:rgba(%2,%3,%4,0.15);border-radius:4px;padding:1px 6px;"
                          u"font-size:11px;font-weight:bold;"_s.arg(colourCss(colour))
                              .arg(colour.red())
                              .arg(colour.green())
                              .arg(colour.blue()));
    // The badge sits in a box with a stretch after it, which keeps its background as wide as its
    // text; put straight into the grid, it would fill the whole value column.
    auto *statusBox = new QWidget(card);
    auto *statusRow = new QHBoxLayout(statusBox);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(status);
    statusRow->addStretch(1);
    add(u"Статус"_s, statusBox);
    if (!row.assignee.isEmpty())
        add(u"Исполнитель"_s, text(row.assignee));
    if (!row.nomerProekta.isEmpty())
        add(u"Проект"_s, text(row.nomerProekta));
    column->addLayout(lines);
    return card;
}

QWidget *buildArrivedPanel(const ReadState<QList<ArrivedUnpaidRow>> &arrived,
                           const ArrivedPanelActions &actions, QWidget *parent)
{
    // Without a value this is an empty list, so the tests below can ask for rows in any state. The
    // copy is cheap, as QList shares its data.
    const QList<ArrivedUnpaidRow> rows = arrived.hasValue() ? arrived.value() : QList<ArrivedUnpaidRow>{};
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"arrivedPanel"_s);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(panelHeader(taskPixmap(TaskIcon::truck, Theme::kYellow, 20),
                                  u"Товар пришёл, оплаты нет"_s, actions.refresh, actions.close, panel));
    column->addWidget(dividerLine(Theme::kBorder, panel, 1));
    // The 10% limit is only told here. This function shows every row it is given and does not
    // check deliveryPercent, so the text has to be changed together with the rule that picks the
    // rows.
    auto *explain = greyLabel(u"Поступило не меньше 10% товара, а заплачено ноль. Задачи, оплаченные хотя бы "
                              u"частично, сюда не попадают."_s,
                              panel, 11);
    explain->setContentsMargins(14, 8, 14, 8);
    column->addWidget(explain);
    column->addWidget(dividerLine(Theme::kBorder, panel, 1));
    // Rows shown stay over a refresh that failed, which the screen says.
    if (arrived.underWay() && rows.isEmpty()) {
        // Comes first here, unlike in the report panel: a refresh under way with no rows to show
        // gives the busy bar, even when the answer before it was an empty list.
        column->addWidget(spinner(Theme::kYellow, panel), 1);
    } else if (arrived.stage() == ReadStatus::Stage::FailedFirst) {
        column->addWidget(errorView(arrived.failure().words, Theme::kYellow, actions.refresh, panel), 1);
    } else if (rows.isEmpty()) {
        // Reached with no rows, no read under way and no failed first read, which is how an answer
        // with an empty list ends up here.
        auto *empty =
            greyLabel(u"Таких задач нет.\nПо всему поступившему товару прошли платежи."_s, panel, 13);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    } else {
        auto *cards = new QWidget;
        auto *list = new QVBoxLayout(cards);
        list->setContentsMargins(14, 14, 14, 14);
        list->setSpacing(kArrivedSpacing);
        for (const ArrivedUnpaidRow &row : rows)
            list->addWidget(arrivedCard(row));
        list->addStretch(1);
        column->addWidget(scrolling(cards, panel), 1);
    }
    return panel;
}
