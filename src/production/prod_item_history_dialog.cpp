/*
 * Builds a popup card about one production item: a header, the current state, a row of facts, the
 * route through the areas and a journal of events. The constructor lays out the parts that depend
 * on the item alone once, then fills the state box and the journal, and starts load(). When the
 * reply arrives, load() stores it in m_journal and runs the same two fill methods again, so each
 * of them first removes what it built before. The card's height comes from the size hints of the
 * header and the scrolled body, measured on show and again after the journal has been filled in.
 */
#include "production/prod_item_history_dialog.h"

#include "core/records/prod_api.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "production/prod_asm.h"
#include "production/prod_colors.h"
#include "production/prod_icons.h"
#include "production/prod_passport.h"
#include "production/prod_stages.h"
#include "production/prod_widgets.h"
#include "shared/popup_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 760;
constexpr qreal kMaxHeightShare = 0.88;

// The colour is taken by value, so setting its alpha leaves the caller's theme constant untouched.
// Alpha runs from 0 to 255: the 26 used for the state box and the finished areas is a fill of
// about 10%.
QString rgba(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return Theme::css(color);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Theme::captionFont(12));
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

// A framed box on a faint fill of its colour.
QFrame *tintedBox(const QColor &color, int fillAlpha, const QString &name, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    // The rule is tied to the object name so that the frame and fill stay on this box; without a
    // selector the labels inside would inherit the border too.
    box->setStyleSheet(u"#%1{background:%2;border:1px solid %3;border-radius:10px;}"_s.arg(
        name, rgba(color, fillAlpha), Theme::css(color)));
    return box;
}

QWidget *factChip(const QString &label, const QString &value, QWidget *parent)
{
    auto *chip = new QFrame(parent);
    chip->setObjectName(u"fact"_s);
    chip->setStyleSheet(u"#fact{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(Theme::kBorder)));
    auto *column = new QVBoxLayout(chip);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    column->addWidget(styledLabel(label, Theme::kTextSecondary, 11, false, chip));
    column->addWidget(styledLabel(value, Theme::kText, 13, true, chip, u"value"_s));
    chip->setAccessibleName(label);
    return chip;
}

} // namespace

ProdItemHistoryDialog::ProdItemHistoryDialog(const ProdItem &item, const QString &pathLine, QWidget *parent)
    : CardDialog(parent), m_item(item), m_pathLine(pathLine)
{
    setObjectName(u"passport"_s);
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Kept as a member because fitHeight() adds its size hint to that of the body.
    m_header = header();
    column->addWidget(m_header);
    column->addWidget(dividerLine(Theme::kBorder, this));

    QScrollArea *scroll = verticalScroll(this);
    // Created without a parent: setWidget() below hands it over to the scroll area, which then
    // owns it.
    auto *body = new QWidget;
    m_body = body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(22, 18, 22, 22);
    bodyColumn->setSpacing(18);
    // A lasting holder for the state box. fillWhereNow() replaces only what is inside it, so the
    // box keeps its place above the facts on every refill.
    m_whereNow = new QWidget(body);
    new QVBoxLayout(m_whereNow);
    m_whereNow->layout()->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(m_whereNow);
    bodyColumn->addWidget(facts());
    bodyColumn->addWidget(route());

    auto *journalHead = new QHBoxLayout;
    journalHead->addWidget(caption(u"ЖУРНАЛ ДВИЖЕНИЯ"_s, body));
    m_journalCount = styledLabel(QString(), Theme::kTextSecondary, 12, false, body, u"journalCount"_s);
    journalHead->addWidget(m_journalCount);
    journalHead->addStretch(1);
    bodyColumn->addLayout(journalHead);
    m_journalFailed = new ReadFailedLine(body, u"journalFailed"_s, u"journalRetry"_s);
    // The order matters: fillJournal() picks its branch from m_journal, so the stored failure has
    // to be forgotten first, or the failure would be shown again instead of the spinner.
    connect(m_journalFailed, &ReadFailedLine::retryRequested, this, [this] {
        m_journal.forget();
        fillJournal();
        load();
    });
    bodyColumn->addWidget(m_journalFailed);
    auto *journal = new QWidget(body);
    m_journalBox = new QVBoxLayout(journal);
    m_journalBox->setContentsMargins(0, 0, 0, 0);
    m_journalBox->setSpacing(8);
    bodyColumn->addWidget(journal);
    // Takes up spare height at the bottom, so that a short journal does not spread the sections
    // apart.
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // This first pass runs before there is a reply: the state box appears without its "since" line
    // and the journal shows a spinner. load() comes last because it refills both.
    fillWhereNow();
    fillJournal();
    load();
}

ProdItemHistoryDialog *ProdItemHistoryDialog::show(const ProdItem &item, const QString &pathLine,
                                                   QWidget *context)
{
    // The dialog is parented to the context's top-level window, not to the context itself, and
    // fitHeight() later takes its room from that window. A null context gives a dialog without a
    // parent.
    auto *dialog = new ProdItemHistoryDialog(item, pathLine, context ? context->window() : nullptr);
    // The dialog deletes itself once closed, so the returned pointer is good only until then; a
    // caller that keeps it longer needs a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openAsPopup(dialog, context);
    return dialog;
}

void ProdItemHistoryDialog::showEvent(QShowEvent *event)
{
    // The height is settled before the base class handles the event, since QDialog may position
    // the window there.
    fitHeight();
    QDialog::showEvent(event);
}

// As tall as the content needs, but never more than most of the window: the body scrolls instead.
void ProdItemHistoryDialog::fitHeight()
{
    // The room is the height of the parent's window if that is visible, otherwise the available
    // height of the screen, and 900 if there is no screen either.
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    const int room = window && window->isVisible() ? window->height()
                     : screen()                    ? screen()->availableGeometry().height()
                                                   : 900;
    // Truncated to whole pixels: a window 1080 high allows int(950.4) = 950.
    const int most = int(room * kMaxHeightShare);
    setMaximumHeight(most);
    // The body is asked directly, because a scroll area's own size hint is bounded and does not
    // follow long content. The 1 is the divider between the two. For example, a header of 70 and a
    // body of 500 want 571, while a body of 1000 wants 1071 and is cut to 950 in a window 1080
    // high.
    const int wanted = m_header->sizeHint().height() + 1 + m_body->sizeHint().height();
    // Read before resize(), which keeps the top left corner and so shifts the centre. Growing from
    // 400 to 600 then moves the top up by about 100 instead of pushing the bottom down by 200.
    const QPoint centre = geometry().center();
    resize(kWidth, std::min(most, wanted));
    if (isVisible())
        move(centre - QPoint(width() / 2, height() / 2));
}

QWidget *ProdItemHistoryDialog::header()
{
    auto *head = new QWidget(this);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(22, 16, 14, 14);
    row->setSpacing(14);
    // Any kind other than "node" and "buy" gets the document icon, an empty one included.
    const ProdIcon icon = m_item.kind == u"node"  ? ProdIcon::Tree
                          : m_item.kind == u"buy" ? ProdIcon::Cart
                                                  : ProdIcon::Document;
    row->addWidget(prodIconLabel(icon, Theme::kAccent, 30, head), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *kind = new QLabel(u"ПАСПОРТ ИЗДЕЛИЯ"_s, head);
    kind->setFont(Theme::captionFont(12));
    setTextColor(kind, Theme::kAccent);
    texts->addWidget(kind);
    // An item without a name is titled by its designation, so the heading is blank only when both
    // are empty.
    auto *name = new ElidedLabel(m_item.name.isEmpty() ? m_item.designation : m_item.name, head);
    name->setObjectName(u"itemName"_s);
    name->setFont(Theme::bodyFont(18, QFont::Bold));
    setTextColor(name, Theme::kText);
    texts->addWidget(name);
    if (!m_pathLine.isEmpty()) {
        auto *path = new ElidedLabel(m_pathLine, head);
        path->setObjectName(u"pathLine"_s);
        path->setFont(Theme::bodyFont(12));
        setTextColor(path, Theme::kTextSecondary);
        texts->addWidget(path);
    }
    row->addLayout(texts, 1);
    auto *close = new QToolButton(head);
    close->setObjectName(u"close"_s);
    close->setIcon(prodIcon(ProdIcon::Close, Theme::kTextSecondary, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(u"Закрыть"_s);
    // Goes through reject(), so closing by the button ends like any other dismissal of the dialog,
    // with its deletion when it was opened by show().
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close, 0, Qt::AlignTop);
    return head;
}

void ProdItemHistoryDialog::fillWhereNow()
{
    QLayout *layout = m_whereNow->layout();
    // takeAt() only detaches the layout item; the widget still belongs to m_whereNow. Both are
    // deleted by hand, otherwise the refill after the reply would leave the old box on screen
    // beside the new one.
    while (QLayoutItem *child = layout->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    // The state is worked out from the item alone, so it can be shown before the journal arrives
    // and does not change with it.
    const PassportState state = passportState(m_item);
    QFrame *box = tintedBox(state.color, 26, u"whereNow"_s, m_whereNow);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(prodIconLabel(state.icon, state.color, 20, box));
    auto *label = new QLabel(state.label, box);
    label->setObjectName(u"stateLabel"_s);
    label->setFont(Theme::captionFont(15));
    setTextColor(label, state.color);
    top->addWidget(label);
    top->addStretch(1);
    column->addLayout(top);
    QLabel *explanation = styledLabel(state.explanation, Theme::kText, 13, false, box, u"explanation"_s);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    // Without a journal, or with an empty one, there is no moment to name, so the line is left
    // out. Entries are taken as running from oldest to newest, which makes last() the latest
    // event; fillJournal() relies on the same order.
    if (m_journal.hasValue() && !m_journal->isEmpty()) {
        const qint64 at = m_journal->last().at;
        QString since = u"В этом состоянии с "_s + passportDateTime(at);
        const QString ago = passportAgo(at, QDateTime::currentMSecsSinceEpoch());
        // An empty age drops the separator as well, so the line does not end in a lone dot.
        if (!ago.isEmpty())
            since += u"   ·   "_s + ago;
        column->addWidget(styledLabel(since, Theme::kTextSecondary, 12, false, box, u"since"_s));
    }
    layout->addWidget(box);
}

QWidget *ProdItemHistoryDialog::facts()
{
    auto *host = new QWidget(this);
    host->setObjectName(u"facts"_s);
    auto *flow = new FlowLayout(host, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Designation, quantity, due date and drawing always get a chip, here with a dash for an empty
    // value, while material and thickness are left out when empty.
    flow->addWidget(
        factChip(u"Обозначение"_s, m_item.designation.isEmpty() ? u"—"_s : m_item.designation, host));
    flow->addWidget(factChip(u"Количество"_s, passportQty(m_item.qty) + u' ' + m_item.unit, host));
    if (!m_item.material.isEmpty())
        flow->addWidget(factChip(u"Материал"_s, m_item.material, host));
    if (!m_item.thickness.isEmpty())
        flow->addWidget(factChip(u"Толщина"_s, m_item.thickness + u" мм"_s, host));
    flow->addWidget(factChip(u"Срок"_s, prodDmyMs(m_item.dueDate), host));
    // Only ids from 1 up count as an attached drawing; zero and negative values mean there is
    // none.
    flow->addWidget(factChip(u"Чертёж"_s, m_item.dxfId >= 1 ? u"DXF есть"_s : u"DXF нет"_s, host));
    return host;
}

QWidget *ProdItemHistoryDialog::route()
{
    auto *host = new QWidget(this);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(caption(u"МАРШРУТ ПО УЧАСТКАМ"_s, host));
    // Shows the stages as the table has them, while the chips below come from
    // passportRouteAreas(). An item with no stages can therefore still have areas to show.
    QLabel *stages = styledLabel(m_item.stages.isEmpty()
                                     ? u"Стадии в таблице не заданы — изделие делает участок-получатель."_s
                                     : u"Стадии из таблицы: "_s + m_item.stages,
                                 Theme::kTextSecondary, 12, false, host, u"routeStages"_s);
    stages->setWordWrap(true);
    column->addWidget(stages);
    auto *chips = new QWidget(host);
    chips->setObjectName(u"routeChips"_s);
    auto *flow = new FlowLayout(chips, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const QStringList areas = passportRouteAreas(m_item);
    const QStringList done = prodDoneAreas(m_item);
    if (areas.isEmpty())
        flow->addWidget(styledLabel(u"—"_s, Theme::kTextSecondary, 13, false, chips, u"noRoute"_s));
    // An arrow goes before every chip but the first, so three areas give three chips and two
    // arrows. With no areas the loop does not run and the dash above stands alone.
    for (qsizetype i = 0; i < areas.size(); ++i) {
        if (i > 0)
            flow->addWidget(prodIconLabel(ProdIcon::Arrow, Theme::kTextSecondary, 16, chips));
        const bool isDone = done.contains(areas[i]);
        const QColor color = isDone ? Theme::kSuccess : Theme::kTextSecondary;
        auto *chip = new QFrame(chips);
        chip->setObjectName(u"areaChip"_s);
        // All chips share one object name, but each carries its own style sheet, so finished and
        // unfinished areas can look different side by side.
        chip->setStyleSheet(u"#areaChip{background:%1;border:1px solid %2;border-radius:12px;}"_s.arg(
            isDone ? rgba(Theme::kSuccess, 26) : u"transparent"_s,
            Theme::css(isDone ? Theme::kSuccess : Theme::kBorder)));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 3, 10, 3);
        row->setSpacing(5);
        row->addWidget(prodIconLabel(isDone ? ProdIcon::Check : ProdIcon::Circle, color, 14, chip));
        QLabel *name = styledLabel(passportAreaName(areas[i]), color, 12, true, chip, u"areaName"_s);
        row->addWidget(name);
        chip->setAccessibleName(name->text());
        // The style sheet does not use this property; it keeps the finished state readable on the
        // widget itself, apart from its colours.
        chip->setProperty("done", isDone);
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    return host;
}

QCoro::Task<> ProdItemHistoryDialog::load()
{
    // The dialog may be closed and deleted while the request is under way. The guard is checked
    // straight after the wait, before any member is touched, because the coroutine would otherwise
    // go on with a dangling this.
    QPointer self(this);
    Api::Result<QList<ProdLogEntry>> log = co_await ApiClient::prodItemLog(m_item.id);
    if (!self)
        co_return;
    // The result is moved into m_journal, so log must not be read after this line. Both fill
    // methods look only at m_journal and therefore have to follow it.
    m_journal.take(std::move(log));
    fillWhereNow();
    fillJournal();
    // The new rows are shown by the event loop; measure once they are.
    QTimer::singleShot(0, this, [this] {
        // A hidden dialog needs no measuring here, as showEvent() does it. The timer has this as
        // its context, so it does not fire once the dialog is deleted.
        if (isVisible())
            fitHeight();
    });
}

// Shows one of four things, tested in this order: a failed read, a read still under way, an empty
// journal, or the event cards. It can be called at any time, since it starts from an empty box.
void ProdItemHistoryDialog::fillJournal()
{
    // Removes the spinner, the empty notice or the cards of the previous fill, widgets as well as
    // layout items.
    while (QLayoutItem *child = m_journalBox->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    QWidget *host = m_journalBox->parentWidget();
    // A journal that did not arrive must not read as one in which nothing happened: no count, no events,
    // only the failure and «Повторить».
    if (m_journal.stage() == ReadStatus::Stage::FailedFirst) {
        m_journalCount->clear();
        m_journalFailed->say(m_journal.failure().words);
        return;
    }
    if (!m_journal.hasValue()) {
        m_journalCount->clear();
        m_journalBox->addWidget(new Spinner(20, host), 0, Qt::AlignLeft);
        return;
    }
    m_journalFailed->hide();
    const QList<ProdLogEntry> &journal = m_journal.value();
    // An empty journal gets a count too, "0", which sets it apart from one that failed or is still
    // loading, where the count is blank.
    m_journalCount->setText(QString::number(journal.size()) + u" событий"_s);
    if (journal.isEmpty()) {
        const QString text =
            u"Событий пока нет. Журнал ведётся с обновления 30.07.2026 — то, что происходило раньше, "
            u"в него не попало."_s;
        QFrame *box = tintedBox(Theme::kBorder, 40, u"emptyJournal"_s, host);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(14, 12, 14, 12);
        QLabel *label = styledLabel(text, Theme::kTextSecondary, 13, false, box, u"emptyText"_s);
        label->setWordWrap(true);
        inner->addWidget(label);
        m_journalBox->addWidget(box);
        return;
    }
    // Read once for the whole list, so that all cards measure their age from the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Walks the list backwards to put the newest event on top.
    for (auto it = journal.crbegin(); it != journal.crend(); ++it)
        m_journalBox->addWidget(eventCard(*it, now));
}

QWidget *ProdItemHistoryDialog::eventCard(const ProdLogEntry &entry, qint64 now)
{
    QWidget *host = m_journalBox->parentWidget();
    auto *card = new QFrame(host);
    card->setObjectName(u"event"_s);
    card->setStyleSheet(u"#event{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(Theme::kBorder)));
    auto *row = new QHBoxLayout(card);
    // No margin on the left, top or bottom, so the coloured strip touches the card's edge and its
    // rounded corners of 8 px match those of the card.
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(12);
    const bool good =
        entry.kind == u"area_done" || entry.kind == u"supply_done" || entry.kind == u"kompl_taken";
    // The block flag is tested first: an "area_done" entry that applies to a whole block gets the
    // neutral border colour, not green. Other single entries are green for the three good kinds
    // and take the waiting colour otherwise.
    const QColor stripColor = entry.block ? Theme::kBorder
                              : good      ? Theme::kSuccess
                                          : ProdColors::kPassportWait;
    auto *strip = new QFrame(card);
    strip->setObjectName(u"strip"_s);
    strip->setFixedWidth(4);
    strip->setStyleSheet(u"background:%1;border-top-left-radius:8px;border-bottom-left-radius:8px;"_s.arg(
        Theme::css(stripColor)));
    strip->setProperty("stripColor", stripColor);
    row->addWidget(strip);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    auto *first = new QHBoxLayout;
    QLabel *text = styledLabel(entry.text, Theme::kText, 13, false, card, u"eventText"_s);
    text->setWordWrap(true);
    first->addWidget(text, 1);
    first->addWidget(
        styledLabel(passportDateTime(entry.at), Theme::kTextSecondary, 12, false, card, u"eventTime"_s));
    column->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(new QAvatar(entry.actorEmail, entry.actorName, 20, false, card));
    // Falls back from the name to the address, and an entry with neither is credited to the
    // system.
    const QString who = !entry.actorName.isEmpty()    ? entry.actorName
                        : !entry.actorEmail.isEmpty() ? entry.actorEmail
                                                      : u"Система"_s;
    second->addWidget(styledLabel(who, Theme::kTextSecondary, 12, false, card, u"actor"_s));
    if (entry.block) {
        auto *tag = new QLabel(u"блок целиком"_s, card);
        tag->setObjectName(u"blockTag"_s);
        tag->setStyleSheet(
            u"#blockTag{border:1px solid %1;border-radius:6px;padding:0 6px;color:%2;font-size:11px;}"_s.arg(
                Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
        second->addWidget(tag);
    }
    second->addStretch(1);
    second->addWidget(
        styledLabel(passportAgo(entry.at, now), Theme::kTextSecondary, 12, false, card, u"eventAgo"_s));
    column->addLayout(second);
    row->addLayout(column, 1);
    return card;
}
