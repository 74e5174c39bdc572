/*
 * Lists the positions with a combo box of levels each and sends a choice as a tracked action keyed
 * by position. The constructor builds the fixed part of the page once; rebuild() then adjusts its
 * texts and visibility and replaces the rows. load() and set() swap m_positions whole on success
 * and rebuild, so the rows only mirror that list and keep no state of their own. Levels under way
 * are looked up in the shared Api::Flights, whichever screen sent them.
 */
#include "hr/hr_position_levels_screen.h"

#include "core/net/action.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "hr/hr_api.h"
#include "hr/hr_card_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *wrapped(const QString &text, const QColor &colour, QWidget *parent, const QString &name = {})
{
    auto *label = styledLabel(text, colour, 14, false, parent, name);
    label->setWordWrap(true);
    return label;
}

// First half of the action key, with the position as the second. set() sends under it, and
// setting() and the listener in the constructor look for it, so the three must agree.
const auto kLevel = QStringLiteral("hr.position.level");

bool setting(const QString &position)
{
    return Api::Flights::instance().underWay({kLevel, position});
}

} // namespace

HrPositionLevelsScreen::HrPositionLevelsScreen(const QString &email, bool canEdit, QWidget *parent)
    : QWidget(parent), email(email), canEdit(canEdit)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Уровни должностей"_s, this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(24, 16, 24, 24);
    col->setSpacing(10);
    col->addWidget(
        wrapped(u"По этим уровням реестр сотрудников выстраивает подчинённость: старшие сверху, рабочие "
                u"ниже. Уровень задаётся ДОЛЖНОСТИ, а не человеку — поставите один раз, и он подхватится "
                u"у всех, кто на этой должности."_s,
                Theme::kText, page));
    col->addWidget(
        wrapped(u"Должности берутся из справочника «Должности». Новая должность появляется здесь с "
                u"уровнем «не задан» и уходит в конец списка."_s,
                Theme::kTextSecondary, page));
    m_errorLabel = wrapped({}, Theme::kAmber, page, u"error"_s);
    col->addWidget(m_errorLabel);
    m_retry = dialogTextButton(page, u"Повторить"_s, Theme::kAccent, QFont::Bold);
    m_retry->setObjectName(u"retry"_s);
    // Needs no queueing: the button belongs to the fixed part of the page, and rebuild() shows or
    // hides it but does not delete it.
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    col->addWidget(m_retry, 0, Qt::AlignLeft);
    m_emptyLabel = wrapped(u"Справочник «Должности» пуст. Заведите должности в Настройках → Справочники."_s,
                           Theme::kTextSecondary, page, u"empty"_s);
    col->addWidget(m_emptyLabel);
    m_rows = new QWidget(page);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    col->addWidget(m_rows);
    col->addStretch(1);
    scroll->setWidget(page);
    // The page writes its failure and empty note among the rows, under the names "error" and "empty"; the
    // body's own (unused) lines take other names so that those are the ones found.
    m_body = new LoadStatePage(
        scroll, {.busy = hrProgress, .failedName = u"pageError"_s, .emptyName = u"pageEmpty"_s}, this);
    layout->addWidget(m_body, 1);
    // Has to follow the creation of the labels, the retry button, the rows and m_body, all of
    // which rebuild() uses without a null check.
    rebuild();
    onFirstShow(this, [this] { load(); });
    // A level on its way from any screen shows here; queued, so that no row is rebuilt under its own signal.
    connect(
        &Api::Flights::instance(), &Api::Flights::changed, this,
        [this](const Api::ActionKey &key) {
            // During a read the rebuild is left to load(), which does it when the answer arrives.
            if (key.action == kLevel && !m_read.underWay())
                rebuild();
        },
        Qt::QueuedConnection);
}

bool HrPositionLevelsScreen::isBusy() const
{
    return std::any_of(m_positions.cbegin(), m_positions.cend(),
                       [](const PositionLevel &row) { return setting(row.position); });
}

QString HrPositionLevelsScreen::errorText() const
{
    // Words of the last level set come first. A failed refresh adds none, as load() reports it
    // separately and the old levels stay.
    if (!m_error.isEmpty())
        return m_error;
    return m_read.stage() == ReadStatus::Stage::FailedFirst ? m_read.failure().words : QString();
}

QCoro::Task<> HrPositionLevelsScreen::load()
{
    QPointer self(this);
    // Marked as asked first, so that rebuild() draws the state of a read already begun.
    m_read.asked();
    rebuild();
    const Api::Result<QList<PositionLevel>> answer = co_await HrApi::positionLevels(email);
    if (!self)
        co_return;
    switch (m_read.noteRead(answer)) {
    case ReadStatus::Stage::Shown:
        m_positions = *answer;
        m_error.clear();
        break;
    case ReadStatus::Stage::FailedRefresh:
        // The levels shown stay over a read that failed, which is said.
        showRefreshFailed(this, m_read.failure().kind);
        break;
    // After a failed first read rebuild() shows the words from errorText() and the retry button,
    // so nothing is stored here.
    default:
        break;
    }
    rebuild();
}

// The position is taken by value because rebuild() discards the row whose handler passed it, while
// this coroutine still needs it after its waits.
QCoro::Task<> HrPositionLevelsScreen::set(QString position, int level)
{
    if (!canEdit)
        co_return;
    QPointer self(this);
    m_error.clear();
    // Removes the old failure and draws the box from m_positions again: choosing 4 for a position
    // at level 2 shows 2 until a list with the new level comes back.
    rebuild();
    const QString actor = email;
    const Api::ActionKey key{kLevel, position};
    // Filled by either lambda below through a reference, which holds because this frame outlasts
    // the runAction() they are passed to.
    std::optional<QList<PositionLevel>> levels;
    const ActionSend send = [actor, position, level,
                             &levels](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<QList<PositionLevel>> answer =
            co_await HrApi::positionLevelSet(flight, actor, position, level);
        if (answer)
            levels = *answer;
        // Only success or failure goes on to runAction(); the list has already been put into
        // levels.
        co_return answer.map([](const QList<PositionLevel> &) {});
    };
    // The levels read back also become the levels shown.
    const Api::DoneLook look = HrApi::positionLevelLook(
        actor, position, level, [&levels](const QList<PositionLevel> &list) { levels = list; });
    // Runs while runAction() is still in progress, ahead of the check that follows it, hence its
    // own test of self.
    const ActionTold told = [self](const QString &words) {
        if (self) {
            self->m_error = words;
            self->rebuild();
        }
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // Words told along the way give place to the outcome. A failure leaves m_positions as it was,
    // so the rows keep the levels last read.
    m_error.clear();
    if (answer && levels)
        m_positions = *levels;
    else if (!answer)
        m_error = answer.error().words;
    rebuild();
}

void HrPositionLevelsScreen::rebuild()
{
    const ReadStatus::Stage stage = m_read.stage();
    stage == ReadStatus::Stage::Reading ? m_body->showLoading() : m_body->showContent();
    const QString error = errorText();
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(!error.isEmpty());
    // A list that did not read is not an empty one: its failure and «Повторить» stand instead.
    m_retry->setVisible(stage == ReadStatus::Stage::FailedFirst);
    // Shown only after a successful read, so that a list not yet read is not called empty.
    m_emptyLabel->setVisible(m_read.hasValue() && m_positions.isEmpty());
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // Sorted anew on each rebuild from m_positions, which itself keeps the order it was received
    // in.
    for (const PositionLevel &row : positionLevelsSorted(m_positions)) {
        // Levels from 2 up get the accent border, lower ones the plain border.
        auto *frame = hrFramedBox(row.level >= 2 ? Theme::kAccent : Theme::kBorder, m_rows);
        auto *line = new QHBoxLayout(frame);
        line->setContentsMargins(14, 8, 10, 8);
        line->addWidget(styledLabel(row.position, Theme::kText, 14, true, frame), 1);
        auto *box = new QComboBox(frame);
        box->setProperty("position", row.position);
        box->setMinimumWidth(320);
        for (int level = 0; level <= 5; ++level)
            box->addItem(positionLevelItem(level), level);
        // A level the table does not know stays shown by its number rather than as a wrong one.
        if (box->findData(row.level) < 0)
            box->addItem(positionLevelItem(row.level), row.level);
        // Looked up by item data, not by position in the box: level 3 sits at index 3, but an
        // unknown level 7 was appended after the six known ones and is found at index 6.
        box->setCurrentIndex(box->findData(row.level));
        // One level under way anywhere in the list locks every box, not just its own.
        box->setEnabled(canEdit && !isBusy());
        // activated() comes from the user's choice only, so setCurrentIndex() during a rebuild
        // sends nothing. It also fires when the level already shown is picked again, and that is
        // sent too.
        connect(box, &QComboBox::activated, this, [this, box, position = row.position](int index) {
            const QVariant level = box->itemData(index);
            set(position, level.isValid() ? level.toInt() : 0);
        });
        line->addWidget(box);
        m_rowsLayout->addWidget(frame);
    }
}
