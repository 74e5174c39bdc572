/*
 * Builds a column's head, chips and card list over one chain: the task model feeds the filter
 * model, and the card list shows what the filter lets through. A task is listed when it passes the
 * search, the rule of the current chip and the host's rule. Changes of tasks, read state, chip or
 * search end in refreshHead(), which brings the count, the failure marker, the empty text and the
 * chip colours up to date and then emits shownChanged().
 */
#include "procurement/task_column.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/theme.h"
#include "procurement/icon_note.h"
#include "shared/task_list_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TaskColumn::TaskColumn(Options options, const TaskSearchState &search, TaskListFilter::Rule rule,
                       TaskCardList::Factory factory, QWidget *parent)
    : QFrame(parent), m_options(std::move(options)),
      m_filterModel(search, [this, rule = std::move(rule)](const DeskTask &task) {
          // value() gives an empty rule for a place outside the set, so a column without chips
          // leaves the choice to the host's rule. Binding to the member keeps the returned pair
          // alive for the test below.
          const auto &chipRule = m_options.chipSet.value(m_chip).second;
          return (!chipRule || chipRule(task)) && (!rule || rule(task));
      })
{
    // Settles the set before the chip buttons are made from it: chips switched off drop even a
    // given set, and chips switched on without a set get the department's. The argument has been
    // moved from by now, hence m_options.
    if (!m_options.chips)
        m_options.chipSet.clear();
    else if (m_options.chipSet.isEmpty())
        m_options.chipSet = columnChips(supplyDeptChips());
    setObjectName(u"taskColumn"_s);
    setAccessibleName(m_options.title);
    m_filterModel.setSourceModel(&m_model);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *icon = new QLabel;
    icon->setPixmap(m_options.icon);
    head->addWidget(icon);
    auto *title = new QLabel(m_options.title);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Theme::captionFont(13));
    head->addWidget(title);
    m_count = new QLabel;
    m_count->setObjectName(u"count"_s);
    m_count->setFont(Theme::bodyFont(11, QFont::Bold));
    m_count->setStyleSheet(u"color:%1;border:1px solid %2;border-radius:4px;padding:0 6px;"_s.arg(
        Theme::css(Theme::kText), Theme::css(Theme::kBorder)));
    head->addWidget(m_count);
    head->addStretch(1);
    m_offline = iconNote(listPixmap(ListIcon::cloudOff, Theme::kTextSecondary, 14),
                         failedListNote(Api::FailureKind::NoAnswer));
    m_offline->setObjectName(u"offline"_s);
    // Relies on the note holding at least one label and on its text being the last of them;
    // refreshHead() rewrites that label for each kind of failure.
    m_offlineText = m_offline->findChildren<QLabel *>().last();
    m_offline->hide();
    head->addWidget(m_offline);
    // Without a retry handler m_retry stays null, which refreshHead() checks for.
    if (m_options.retry) {
        m_retry = dialogTextButton(this, u"Повторить"_s, Theme::kAccent, QFont::Bold);
        m_retry->setObjectName(u"retry"_s);
        connect(m_retry, &QPushButton::clicked, this, [this] { m_options.retry(); });
        head->addWidget(m_retry);
    }
    // The head's widgets made without a parent become children of the column here, when their
    // layout joins the column's.
    column->addLayout(head);

    if (!m_options.chipSet.isEmpty()) {
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 6);
        // The button at place i stands for the rule at place i of chipSet; setChip() and the
        // colouring in refreshHead() both rest on this match.
        for (qsizetype i = 0; i < m_options.chipSet.size(); ++i) {
            auto *chip = new QPushButton(m_options.chipSet.at(i).first);
            chip->setObjectName(u"filterChip"_s);
            chip->setCursor(Qt::PointingHandCursor);
            connect(chip, &QPushButton::clicked, this, [this, i] { setChip(int(i)); });
            flow->addWidget(chip);
            m_chips.append(chip);
        }
        column->addWidget(chips);
    }
    column->addWidget(dividerLine(Theme::kBorder));

    m_list = new TaskCardList(&m_filterModel, std::move(factory), this);
    column->addWidget(m_list, 1);
    // Connected only once m_list exists, because refreshHead() writes the empty text into it.
    connect(&m_filterModel, &QAbstractItemModel::modelReset, this, &TaskColumn::refreshHead);
    connect(&m_filterModel, &QAbstractItemModel::layoutChanged, this, &TaskColumn::refreshHead);
    connect(&m_filterModel, &QAbstractItemModel::rowsInserted, this, &TaskColumn::refreshHead);
    connect(&m_filterModel, &QAbstractItemModel::rowsRemoved, this, &TaskColumn::refreshHead);
    refreshHead();
}

void TaskColumn::setTasks(QList<DeskTask> tasks)
{
    m_model.setTasks(std::move(tasks));
    // Needed besides the model's signals: the empty text depends on how many tasks are held, which
    // can change while the shown count stays 0. Listeners may therefore hear shownChanged() more
    // than once for one change.
    refreshHead();
}

void TaskColumn::setRead(const ReadStatus &read)
{
    m_read = read;
    refreshHead();
}

SupplyDeptFilter TaskColumn::filter() const
{
    // Reads the place in the department's table, not in chipSet; a place beyond that table gives
    // its first filter.
    return supplyDeptChips().value(m_chip, supplyDeptChips().first()).filter;
}

void TaskColumn::setFilter(SupplyDeptFilter filter)
{
    setChip(chipIndex(supplyDeptChips(), filter));
}

void TaskColumn::setChip(int chip)
{
    // chipIndex() answers -1 for a filter without a chip, which becomes 0, the first chip.
    m_chip = std::max(chip, 0);
    refilter();
}

void TaskColumn::refilter()
{
    m_filterModel.refilter();
    // Lays out the cards for the new rows at once, so that listeners of shownChanged() find the
    // list already matching the count.
    m_list->sync();
    refreshHead();
}

void TaskColumn::refreshHead()
{
    // No count from a list that never read: "0" would say there is nothing.
    m_count->setText(QString::number(shownCount()));
    m_count->setVisible(m_read.hasValue());
    m_offline->setVisible(m_read.failed());
    if (m_retry)
        m_retry->setVisible(m_read.failed());
    // The failure is read only when there is one; otherwise NoAnswer merely fills the text of a
    // marker that is hidden.
    const Api::FailureKind kind = m_read.failed() ? m_read.failure().kind : Api::FailureKind::NoAnswer;
    m_offlineText->setText(failedListNote(kind));
    // Counted before filtering, so the host's emptyText can tell an empty column from one whose
    // tasks are all filtered out. That function is called unchecked and must be set.
    const int held = int(m_model.tasks().size());
    // Only a list that never read says its failure in the list's place; one shown keeps its hint.
    m_list->setEmptyText(m_read.stage() == ReadStatus::Stage::FailedFirst && held == 0
                             ? failedListText(kind)
                             : m_options.emptyText(held));
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const bool on = i == m_chip;
        m_chips.at(i)->setProperty("selected", on);
        m_chips.at(i)->setStyleSheet(
            on ? u"QPushButton{background:%1;color:white;font-weight:600;border:1px solid %1;border-radius:12px;padding:3px 10px;}"_s
                     .arg(Theme::css(Theme::kAccent))
               : u"QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:12px;padding:3px 10px;}"_s
                     .arg(Theme::css(Theme::kTextSecondary), Theme::css(Theme::kBorder)));
    }
    Q_EMIT shownChanged();
}
