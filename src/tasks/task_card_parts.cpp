/*
 * Turns an already loaded task into widgets: a framed card, a number chip, a status pill, the
 * detail rows, the history and two buttons. taskDetailRows() does most of the work, walking the
 * task's fields in a fixed order while the Rows helper appends a caption and a value for each to
 * one column. Nothing here loads data or follows later changes, so a changed task needs its
 * widgets built again. The detail and history blocks are created without a parent, and the caller
 * has to place them; clicks on the two buttons are also the caller's to connect.
 */
#include "tasks/task_card_parts.h"

#include "core/records/people_apart.h"
#include "core/ui/copyable_number.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/task_status_style.h"
#include "core/ui/theme.h"
#include "core/ui/tinted_pill.h"
#include "logistics/logi_chip.h"
#include "shared/money_in_currency.h"
#include "shared/task_icons.h"
#include "tasks/task_rules.h"
#include "tasks/task_status_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPriorityDot = 8;
constexpr int kRowGap = 8;

// Paints the card's ground over its whole area; the content sits on top as a child widget placed
// by taskCard().
class CardFrame : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Theme::paintCard(painter, rect(), 12);
    }
};

// The circle fills whatever size the widget has, so the size set here is only a default:
// taskHistoryBlock() shrinks its dots to 6 pixels with setFixedSize().
class Dot : public QWidget
{
public:
    explicit Dot(const QColor &color) : m_color(color) { setFixedSize(kPriorityDot, kPriorityDot); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// Adds label and value as one row.
class Rows
{
public:
    // Borrows the column and copies the look, so it can be a short-lived local: the widgets it
    // adds belong to the column's widget and outlive it.
    Rows(QVBoxLayout *column, const TaskRowsLook &look) : m_column(column), m_look(look) {}

    // The shown text is passed separately because the value may be a composite with no text of its
    // own, like the dot and label of a priority.
    QWidget *add(const QString &label, QWidget *value, const QString &valueText)
    {
        auto *row = new QWidget;
        row->setObjectName(u"row"_s);
        row->setProperty("label", label);
        row->setProperty("valueText", valueText);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *caption = styledLabel(label, Theme::kTextSecondary, m_look.px, false, row, u"label"_s);
        // The same fixed width in each row lines the values up in one column.
        caption->setFixedWidth(m_look.labelWidth);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->addWidget(caption, 0, Qt::AlignTop);
        // The value arrives without a parent; from here the row owns it and deletes it.
        value->setParent(row);
        line->addWidget(value, 1);
        m_column->addWidget(row);
        return row;
    }

    // Goes through add(), so plain text rows carry the same name and properties as rows with a
    // widget.
    QWidget *text(const QString &label, const QString &value, const QColor &color = Theme::kText,
                  bool bold = false)
    {
        auto *shown = styledLabel(value, color, m_look.px, bold, nullptr, u"value"_s);
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return add(label, shown, value);
    }

    // Skips null, so the result of a block builder can be passed on without a test. The piece
    // takes the full width and does not become a named row.
    void widget(QWidget *piece)
    {
        if (piece)
            m_column->addWidget(piece);
    }

private:
    QVBoxLayout *m_column;
    TaskRowsLook m_look;
};

// The dot always takes the priority's colour, but the text takes it, with bold type, only for the
// urgent and planned kinds. Other priorities read in the normal text colour and medium weight. An
// empty priority is handled by the caller.
QWidget *priorityValue(const QString &prioritet, const TaskRowsLook &look)
{
    auto *value = new QWidget;
    auto *line = new QHBoxLayout(value);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const QColor color = prioColor(prioritet);
    const bool marked = isSrochno(prioritet) || isPlanovo(prioritet);
    line->addWidget(new Dot(color), 0, Qt::AlignVCenter);
    // A priority is read whole: in the narrow panel it takes a second line rather than be cut.
    QLabel *text = styledLabel(prioritet, color, look.px, true, value);
    text->setWordWrap(look.panel);
    text->setObjectName(u"value"_s);
    // Replaces the bold font and the colour given to styledLabel() above, which fit only the
    // marked priorities.
    text->setFont(Theme::bodyFont(look.px, marked ? QFont::Bold : QFont::Medium));
    setTextColor(text, marked ? color : Theme::kText);
    line->addWidget(text, 1);
    return value;
}

// Any role other than the two named, an empty one included, reads as a plain participant.
QString roleText(const QString &role)
{
    if (role == u"author")
        return u"автор"_s;
    if (role == u"assignee")
        return u"исполнитель"_s;
    return u"участник"_s;
}

// The names are worked out for the whole list at once, because telling two people of the same name
// apart takes a view of the others.
QWidget *participantsBlock(const QList<Participant> &participants, const TaskRowsLook &look)
{
    auto *block = new QWidget;
    block->setObjectName(u"participants"_s);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        styledLabel(u"Участники"_s, Theme::kTextSecondary, look.px, false, block, u"caption"_s));
    auto *chips = new QWidget(block);
    auto *flow = new FlowLayout(chips, 8);
    QList<ShownPerson> people;
    for (const Participant &person : participants)
        people.append({person.name, person.email});
    // Names are matched to participants by index, so `people` must hold one entry per participant
    // in the same order; skipping someone in the loop above would shift the roles onto the wrong
    // names.
    const QStringList names = namesTellingApart(people);
    for (qsizetype i = 0; i < participants.size(); ++i) {
        // Reads like "Анна · автор", one pixel smaller than the rows: 12 when they use 13.
        auto *chip = tintedPill(names.at(i) + u" · "_s + roleText(participants.at(i).role),
                                Theme::kTextSecondary, look.px - 1);
        chip->setObjectName(u"participant"_s);
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    return block;
}

} // namespace

// The card takes ownership of the content through its layout, so deleting the card deletes the
// content too.
QWidget *taskCard(QWidget *content, int margin)
{
    auto *card = new CardFrame;
    card->setObjectName(u"taskCard"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return card;
}

QWidget *taskNumberChip(QWidget *screen, qint64 number, bool copyable, int px)
{
    auto *chip = new QLabel(u"№"_s + QString::number(number));
    // Must match the selector in the style sheet below, or the border and padding are lost.
    chip->setObjectName(u"numberChip"_s);
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(Theme::bodyFont(px, QFont::Bold));
    setTextColor(chip, Theme::kAccent);
    chip->setStyleSheet(
        u"QLabel#numberChip { border: 1px solid %1; border-radius: 6px; padding: 1px 6px; }"_s.arg(
            Theme::css(Theme::kBorder)));
    // Keeps the box tight around the number instead of letting a row's layout stretch it.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The caller gets what copyableTaskNumber() returns for the chip, so it should not count on a
    // QLabel.
    return copyableTaskNumber(screen, number, chip, copyable);
}

QWidget *taskStatusPill(const QString &status, int px)
{
    QWidget *pill = tintedPill(deskStatusLabel(status), taskStatusColor(status), px);
    pill->setObjectName(u"statusPill"_s);
    return pill;
}

bool arrivedUnpaid(const TaskDetail &detail)
{
    // Anything above 99 percent counts as delivered in full, and the 0.01 absorbs rounding in the
    // sums. For an invoice of 1000, a paid total of 999.50 gives 999.51 and is unpaid, while
    // 999.995 gives 1000.005 and counts as paid. Without an invoice sum, or when paid from the
    // balance, the answer is false.
    return detail.task.deliveryPercent > 99 && !detail.task.fromBalance && detail.summaScheta > 0 &&
           detail.paidTotal + 0.01 < detail.summaScheta;
}

// Rows follow one of two rules: the main ones always appear, with a dash for a missing value,
// while the optional ones are left out. `now` is used only while building, so a deadline that
// passes later does not turn red until the rows are built again.
QWidget *taskDetailRows(const TaskDetail &detail, const TaskRowsLook &look, std::function<void()> openDocs,
                        const QDateTime &now)
{
    const DeskTask &task = detail.task;
    auto *block = new QWidget;
    block->setObjectName(u"detailRows"_s);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowGap);
    Rows rows(column, look);
    // For the rows that always appear: a dash keeps the row in its place when the value is
    // missing.
    const auto orDash = [](const QString &text) { return text.isEmpty() ? u"—"_s : text; };

    rows.text(u"Статус"_s, task.statusLabel());
    // Added to the column directly, so the chip is not one of the named rows and a search for them
    // will not find it.
    if (look.panel && !task.logiState.isEmpty()) {
        auto *chipRow = new QHBoxLayout;
        chipRow->addStretch(1);
        chipRow->addWidget(logiChip(task.logiState));
        column->addLayout(chipRow);
    }
    rows.text(u"Заказчик"_s, orDash(task.zakazchik));
    if (!task.payer.isEmpty())
        rows.text(u"Плательщик"_s, task.payer);
    // The date is stored as ISO text; an empty or unreadable one parses to an invalid date and
    // gives no row.
    if (const QDate delivery = QDate::fromString(task.deliveryDate, Qt::ISODate); delivery.isValid())
        rows.text(u"Дата доставки"_s, dmyOf(delivery));
    // The shares are listed only from two projects on. With one or none the task's own project
    // text is shown, without a percentage.
    if (detail.proekty.size() < 2) {
        rows.text(u"Проект"_s, orDash(task.proekt));
    } else {
        QStringList lines;
        for (const ProektShare &share : detail.proekty)
            lines << share.label + u" — "_s + share.pctText();
        auto *value = styledLabel(lines.join(u'\n'), Theme::kText, look.px, false, nullptr, u"value"_s);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The label and the property get the same joined text, so the two must be changed
        // together.
        rows.add(u"Проекты"_s, value, lines.join(u'\n'));
    }
    if (task.prioritet.isEmpty())
        rows.text(u"Приоритет"_s, u"—"_s);
    else
        rows.add(u"Приоритет"_s, priorityValue(task.prioritet, look), task.prioritet);
    rows.text(u"Автор"_s, task.authorName);
    rows.text(u"Исполнитель"_s, orDash(task.assigneeName));
    // The deadline is in milliseconds since the epoch, and a value below 1 means none is set. The
    // comparison is strict: a deadline equal to `now` still reads "до", and one millisecond later
    // it is overdue.
    if (task.deadline < 1) {
        rows.text(u"Срок"_s, u"—"_s, Theme::kText, true);
    } else if (task.deadline < now.toMSecsSinceEpoch()) {
        rows.text(u"Срок"_s, u"просрочена "_s + fmtDate(task.deadline), Theme::kRose, true);
    } else {
        rows.text(u"Срок"_s, u"до "_s + fmtDate(task.deadline), Theme::kText, true);
    }
    rows.text(u"Поставлена"_s, task.createdAt < 1 ? u"—"_s : fmtDate(task.createdAt));
    if (!detail.supplier.isEmpty())
        rows.text(u"Поставщик"_s, detail.supplier);
    if (!task.nomerScheta.isEmpty())
        rows.text(u"Номер счёта"_s, task.nomerScheta);
    if (detail.summaScheta > 0)
        rows.text(u"Сумма счёта"_s, moneyIn(detail.summaScheta, task.currency));
    if (detail.summaKOplate > 0)
        rows.text(u"К оплате"_s, moneyIn(detail.summaKOplate, task.currency));

    // Any sign of movement turns the bars on: money, goods, documents or payment from the balance.
    // A fresh task with none of them shows no bars.
    const bool progress = task.fromBalance || detail.paidTotal > 0 || task.deliveryPercent > 0 ||
                          task.docsPercent > 0 || task.docsCount > 0;
    // The payment scale and the balance bar exclude each other, as fromBalance picks one of the
    // two.
    if (progress && !task.fromBalance)
        rows.widget(paymentScaleBar(detail.summaScheta, detail.paidTotal));
    if (task.fromBalance)
        rows.widget(balancePaidBar());
    // A different flag from fromBalance above: a task paid from the balance still shows delivery
    // and documents, while an isBalance task shows neither.
    if (progress && !task.isBalance) {
        // The conversion drops a fraction, so 99.6 would go to the bar as 99 and not as 100.
        rows.widget(deliveryScaleBar(int(task.deliveryPercent)));
        rows.widget(docsScaleBar(int(task.docsPercent), int(task.docsCount), openDocs));
    }
    rows.widget(receiptsBlock(detail.writeoffs, task.isBalance));
    rows.widget(docsBlock(detail.docs, openDocs));
    if (!detail.otk.isEmpty())
        rows.text(u"ОТК"_s, detail.otk);
    if (!look.panel)
        column->addWidget(participantsBlock(detail.participants, look));
    return block;
}

// Entries appear in the order of the list; nothing is sorted here, so the caller decides which
// comes first.
QWidget *taskHistoryBlock(const QList<HistoryEntry> &history)
{
    auto *block = new QWidget;
    block->setObjectName(u"history"_s);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(block);
    icon->setPixmap(taskPixmap(TaskIcon::history, Theme::kAccent, 18));
    head->addWidget(icon);
    head->addWidget(styledLabel(u"История движения"_s, Theme::kText, 15, true, block, u"caption"_s), 1);
    column->addLayout(head);
    if (history.isEmpty())
        column->addWidget(styledLabel(u"Пока пусто"_s, Theme::kTextSecondary, 13, false, block, u"empty"_s));
    for (const HistoryEntry &entry : history) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        auto *dot = new Dot(Theme::kAccent);
        dot->setFixedSize(6, 6);
        line->addWidget(dot, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The details say more than the action's name, which stands in only when they are empty.
        auto *what = styledLabel(entry.details.isEmpty() ? entry.action : entry.details, Theme::kText, 13,
                                 false, block, u"entry"_s);
        what->setWordWrap(true);
        texts->addWidget(what);
        texts->addWidget(styledLabel(entry.actorName + u" · "_s + fmtDateTime(entry.createdAt),
                                     Theme::kTextSecondary, 11, false, block, u"meta"_s));
        line->addLayout(texts, 1);
        column->addLayout(line);
    }
    return block;
}

// `take` chooses only the icon, play or send. What the click does is up to the caller.
QPushButton *routeButton(const QString &text, bool take)
{
    auto *button =
        new QPushButton(taskIcon(take ? TaskIcon::play : TaskIcon::send, Theme::kBackground, 16), text);
    button->setObjectName(u"routeButton"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    // The selectors go by the object name set above. A disabled button changes only its ground to
    // the border colour and keeps its text colour.
    button->setStyleSheet(
        u"QPushButton#routeButton { background: %1; color: %2; border: none; border-radius: 8px;"
        u" font-weight: 600; padding: 0 14px; }"
        u"QPushButton#routeButton:disabled { background: %3; }"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBackground), Theme::css(Theme::kBorder)));
    return button;
}

QPushButton *editTaskButton()
{
    auto *button = new QPushButton(taskIcon(TaskIcon::pencil, Theme::kAccent, 16), u"Редактировать задачу"_s);
    button->setObjectName(u"editButton"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    // %1 colours both the text and the border, and %2 does the same for the disabled state, so
    // either pair always changes together.
    button->setStyleSheet(u"QPushButton#editButton { color: %1; border: 1px solid %1; border-radius: 8px;"
                          u" text-align: left; padding: 0 12px; background: transparent; }"
                          u"QPushButton#editButton:disabled { color: %2; border-color: %2; }"_s.arg(
                              Theme::css(Theme::kAccent), Theme::css(Theme::kBorder)));
    return button;
}
