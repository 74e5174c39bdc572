/*
 * Builds the input pieces of the HR forms: dictionary drop-downs, a date box, schedule chips,
 * pay-mode buttons, the rate, and the containers that hold them. The date box, chips and pay
 * buttons keep their value in a member and redraw from it, so a value set by the form and one
 * tapped by the user go through the same setValue; only the user's action emits a signal.
 * Drop-downs may be filled before their dictionary has been read and again afterwards, keeping the
 * choice across the refill. The position and chief drop-downs are tied by an object that refills
 * the chief's list when the position or the dictionary changes.
 */
#include "hr/hr_form_fields.h"

#include "core/records/dict_api.h"
#include "core/ui/accent_frame.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "hr/hr_icons.h"
#include "hr/hr_staff_api.h"
#include "shared/q_date_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// This text is the schedule value itself, carried by the chip and emitted as it stands; the chip's
// label comes from scheduleTitle.
const auto kCasual = u"Приходящий"_s;

QString chipStyle(bool chosen)
{
    // The :disabled rule dims a button by drawing its text in the border colour. The "Оклад"
    // button relies on it while the schedule is casual.
    return u"QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 14px; "
           u"padding: 5px 14px; font-weight: %4; } QPushButton:disabled { color: %5; }"_s.arg(
               Theme::css(Theme::kText), Theme::css(chosen ? Theme::kSurfaceHover : Theme::kSurface),
               Theme::css(chosen ? Theme::kAccent : Theme::kBorder), chosen ? u"bold"_s : u"normal"_s,
               Theme::css(Theme::kBorder));
}

} // namespace

HrDictCombo::HrDictCombo(Options options, QWidget *parent) : QComboBox(parent), m_options(std::move(options))
{
    // QComboBox emits activated for the user's picks only, not for setCurrentIndex or clear. A
    // refill therefore never reaches valueChosen, and listeners may refill a drop-down without
    // looping.
    connect(this, &QComboBox::activated, this, [this](int index) {
        restyle();
        Q_EMIT valueChosen(itemData(index).toString());
    });
    setChoicesUnread({});
}

void HrDictCombo::setChoicesUnread(const QString &current)
{
    fill({}, current, false);
    // fill() saw an empty list and may have set the "dictionary is empty" hint. This puts the
    // ordinary hint back, because an unread dictionary is not known to be empty.
    setPlaceholderText(m_options.hint);
}

void HrDictCombo::setChoices(const QStringList &values, const QString &current)
{
    fill(values, current, true);
}

// Items come in a fixed order: the "none" item, the value the list lacks, then the dictionary. For
// values {A, B} and current C, a read dictionary gives C with the marker in amber, then A and B;
// an unread one gives a plain C. In both cases the item's data is the bare C.
void HrDictCombo::fill(const QStringList &values, const QString &current, bool read)
{
    m_values = values;
    clear();
    if (!m_options.noneItem.isEmpty())
        addItem(m_options.noneItem, QString());
    // Only a dictionary that read can say it lacks the value; one that did not read offers it as it is.
    if (!current.isEmpty() && !values.contains(current) && !read)
        addItem(current, current);
    else if (!current.isEmpty() && !values.contains(current)) {
        addItem(current + m_options.missingMarker, current);
        // The foreground role does double duty: it colours the item in the list, and restyle()
        // takes its presence as the sign of a missing value.
        setItemData(count() - 1, Theme::kAmber, Qt::ForegroundRole);
    }
    for (const QString &value : values)
        addItem(value, value);
    setPlaceholderText(values.isEmpty() && !m_options.emptyHint.isEmpty() ? m_options.emptyHint
                                                                          : m_options.hint);
    // Nothing chosen shows the hint; so does an empty dictionary, even where "none" could be chosen.
    const bool hint = current.isEmpty() && (m_options.noneItem.isEmpty() || values.isEmpty());
    // The index is set explicitly because adding items to an emptied combo may select the first by
    // itself. With a "none" item, a non-empty list and an empty current, findData matches the
    // "none" item, whose data is empty.
    setCurrentIndex(hint ? -1 : findData(current));
    restyle();
}

QString HrDictCombo::value() const
{
    // Reads the item's data and not its text, so the missing marker and the "none" caption never
    // get into the value.
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void HrDictCombo::setRedWhenEmpty(bool red)
{
    m_options.redWhenEmpty = red;
    restyle();
}

void HrDictCombo::restyle()
{
    // Runs after every change of items, choice or red flag, since both the text colour and the
    // frame depend on the current item.
    const bool amber = currentIndex() >= 0 && itemData(currentIndex(), Qt::ForegroundRole).isValid();
    // The shown choice only: the list keeps each item's own colour.
    QPalette shown = palette();
    shown.setColor(QPalette::ButtonText, amber ? Theme::kAmber : Theme::kText);
    setPalette(shown);
    setAccentFrame(this, isMarkedRed());
}

HrDateField::HrDateField(const QString &caption, const QDate &first, const QDate &last, QWidget *parent)
    : QFrame(parent), m_caption(caption), m_first(first), m_last(last)
{
    setObjectName(u"dateField"_s);
    setCursor(Qt::PointingHandCursor);
    pickerKeys(this, [this] { pick(); });
    // By its class, so the frame stays when a form names the field; in focus it takes the accent line of a
    // field in focus.
    setStyleSheet(
        u"HrDateField { border: 1px solid %1; border-radius: 6px; } HrDateField:focus { border-color: %2; }"_s
            .arg(Theme::css(Theme::kBorder), Theme::css(Theme::kAccent)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 6, 6);
    auto *icon = new QLabel(this);
    icon->setPixmap(hrIcon(HrIcon::Calendar, Theme::kTextSecondary).pixmap(18, 18));
    m_text = new QLabel(this);
    m_clear = new QToolButton(this);
    m_clear->setText(u"✕"_s);
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(u"Очистить"_s);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // The value is emptied before the signal goes out, so a listener that calls value()
        // already reads an empty text.
        setValue({});
        Q_EMIT changed(m_value);
    });
    row->addWidget(icon);
    row->addWidget(m_text, 1);
    row->addWidget(m_clear);
    refresh();
}

void HrDateField::setValue(const QString &iso)
{
    m_value = iso;
    refresh();
}

QString HrDateField::shownText() const
{
    return m_text->text();
}

QDate HrDateField::initialDate() const
{
    // An empty or unreadable value gives no date and falls through to the defaults below.
    if (const auto date = HrEmployee::parseDate(m_value))
        return *date;
    // The caption's wording picks the default: one containing "рождения" opens on 1990. Rewording
    // a birth-date caption without that word would make its dialog open on today.
    return m_caption.contains(u"рождения") ? QDate(1990, 1, 1) : QDate::currentDate();
}

void HrDateField::refresh()
{
    const bool empty = m_value.isEmpty();
    m_text->setText(empty ? u"не указана"_s : HrEmployee::showDate(m_value));
    setTextColor(m_text, empty ? Theme::kTextSecondary : Theme::kText);
    m_clear->setVisible(!empty);
}

void HrDateField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The returned task is dropped on purpose of the event handler: a QCoro task starts at once
    // and runs on without its handle.
    pick();
}

QCoro::Task<> HrDateField::pick()
{
    // The field may be destroyed while the dialog is open, so it is checked after the wait before
    // any member is touched. The dates and the title are locals of the coroutine and outlive the
    // field.
    QPointer self(this);
    const QDateTime first(m_first, QTime(0, 0));
    const QDateTime last(m_last, QTime(0, 0));
    const QDateTime initial(initialDate(), QTime(0, 0));
    const QString title = m_caption;
    const auto picked = co_await pickDateDoubleClick(this, first, initial, last, title);
    // Closing the dialog without a date keeps the old value and emits nothing.
    if (!self || !picked)
        co_return;
    setValue(HrEmployee::toIso(picked->date()));
    Q_EMIT changed(m_value);
}

HrScheduleChips::HrScheduleChips(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const QString &schedule : {u"5/2"_s, u"3/3"_s, kCasual}) {
        auto *chip = new QPushButton(HrEmployee::scheduleTitle(schedule), this);
        chip->setProperty("schedule", schedule);
        chip->setCursor(Qt::PointingHandCursor);
        // The schedule is captured by value, since the loop variable refers into a temporary list
        // that is gone by the time of the click.
        connect(chip, &QPushButton::clicked, this, [this, schedule] {
            setValue(schedule);
            Q_EMIT chosen(schedule);
        });
        m_chips << chip;
        row->addWidget(chip);
    }
    row->addStretch(1);
    refresh();
}

void HrScheduleChips::setValue(const QString &schedule)
{
    m_value = schedule;
    refresh();
}

void HrScheduleChips::refresh()
{
    // A value that matches none of the three chips, the empty one included, leaves them all
    // unhighlighted.
    for (QPushButton *chip : m_chips)
        chip->setStyleSheet(chipStyle(chip->property("schedule").toString() == m_value));
}

HrPayModeButtons::HrPayModeButtons(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_calendar = new QPushButton(hrIcon(HrIcon::Calendar, Theme::kText), u"Оклад"_s, this);
    m_hour = new QPushButton(hrIcon(HrIcon::Clock, Theme::kText), u"Почасово"_s, this);
    connect(m_calendar, &QPushButton::clicked, this, [this] { tap(u"calendar"_s); });
    connect(m_hour, &QPushButton::clicked, this, [this] { tap(u"hour"_s); });
    row->addWidget(m_calendar, 1);
    row->addWidget(m_hour, 1);
    refresh();
}

void HrPayModeButtons::setValue(const QString &mode)
{
    m_value = mode;
    refresh();
}

void HrPayModeButtons::setCasual(bool casual)
{
    // Only the availability of "Оклад" changes here. A mode already set to "calendar" stays the
    // value until setValue or a tap replaces it.
    m_casual = casual;
    refresh();
}

void HrPayModeButtons::tap(const QString &mode)
{
    if (m_casual && mode == u"calendar")
        return;
    // With "hour" chosen, a tap on "hour" gives an empty mode and a tap on "calendar" gives
    // "calendar".
    setValue(m_value == mode ? QString() : mode);
    Q_EMIT changed(m_value);
}

void HrPayModeButtons::refresh()
{
    m_calendar->setStyleSheet(chipStyle(m_value == u"calendar"));
    m_hour->setStyleSheet(chipStyle(m_value == u"hour"));
    m_calendar->setEnabled(!m_casual);
}

QWidget *hrCaptioned(const QString &caption, QWidget *control, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel(caption, box);
    setTextColor(label, Theme::kTextSecondary);
    column->addWidget(label);
    // The control now belongs to the box and is deleted with it, whatever parent it was created
    // with.
    control->setParent(box);
    column->addWidget(control);
    return box;
}

QLabel *hrNote(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    // Plain text keeps QLabel from guessing at rich text, so angle brackets in the text show as
    // typed.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(Theme::bodyFont(12));
    setTextColor(note, Theme::kTextSecondary);
    return note;
}

QLabel *hrDialogTitle(const QString &title, QWidget *dialog)
{
    auto *label = new QLabel(title, dialog);
    label->setObjectName(u"title"_s);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(17, QFont::Bold));
    setTextColor(label, Theme::kText);
    return label;
}

QStringList hrChiefChoices(const QStringList &positions, const QString &own)
{
    QStringList choices;
    for (const QString &position : positions) {
        // Outer spaces are ignored in the comparison only: own "Мастер " removes "Мастер", while
        // the positions kept go into the list unchanged.
        if (position.trimmed() != own.trimmed())
            choices << position;
    }
    return choices;
}

QPlainTextEdit *hrNoteEdit(int lines, QWidget *parent)
{
    auto *note = new QPlainTextEdit(parent);
    note->setObjectName(u"note"_s);
    note->setFixedHeight(note->fontMetrics().lineSpacing() * lines + 16);
    return note;
}

HrDictCombo *hrChiefCombo(QWidget *parent)
{
    auto *chief = new HrDictCombo({.hint = u"Не указан"_s,
                                   .emptyHint = u"Справочник должностей пуст"_s,
                                   .missingMarker = u"  ·  нет в справочнике"_s,
                                   .noneItem = u"Не указан"_s},
                                  parent);
    chief->setObjectName(u"chief"_s);
    return chief;
}

HrChiefChoice::HrChiefChoice(HrDictCombo *position, HrDictCombo *chief)
    : QObject(chief), m_position(position), m_chief(chief)
{
    // Both drop-downs are held as plain pointers, so the position's must stay alive for as long as
    // this object is used.
    connect(m_position, &HrDictCombo::valueChosen, this, [this] { offer(); });
    connect(m_chief, &HrDictCombo::valueChosen, this,
            [this](const QString &value) { m_chiefPosition = value; });
}

void HrChiefChoice::setValues(const QString &position, const QString &chiefPosition)
{
    // Offers the record's position alone, so the full list returns only with the next setPositions
    // call. Call this first and setPositions after it.
    m_position->setChoicesUnread(position);
    m_chiefPosition = chiefPosition;
    offer();
}

void HrChiefChoice::setPositions(const QStringList &positions)
{
    m_positions = positions;
    // The current value is read back from the drop-down, so a position picked while the dictionary
    // was loading survives. It must be set before offer(), which filters by it.
    m_position->setChoices(positions, m_position->value());
    offer();
}

void HrChiefChoice::offer()
{
    // Before the dictionary reads (or when its read failed) the chief's position is offered as it is: the
    // dictionary is not known to be empty, nor to lack it.
    if (!m_positions)
        m_chief->setChoicesUnread(m_chiefPosition);
    else
        m_chief->setChoices(hrChiefChoices(*m_positions, m_position->value()), m_chiefPosition);
}

QCoro::Task<Api::Result<QStringList>> hrPositionNames()
{
    const QString kind = u"dolzhnost"_s;
    const Api::Result<QList<DictItem>> items = co_await ApiClient::dictList(kind);
    if (!items)
        co_return Api::fail(items.error());
    QStringList names;
    for (const DictItem &item : *items)
        names << item.name;
    // An empty dictionary is a success with an empty list, which keeps it distinct from a failed
    // read.
    co_return names;
}

HrRateField::HrRateField(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(u"rateCaption"_s);
    setTextColor(m_caption, Theme::kTextSecondary);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"rate"_s);
    layout->addWidget(m_caption);
    layout->addWidget(m_edit);
}

void HrRateField::showFor(const QString &payMode)
{
    // Hiding the field does not clear it: a typed rate stays in the edit, so whoever reads it has
    // to look at the mode as well.
    setVisible(!payMode.isEmpty());
    const bool hourly = payMode == u"hour";
    m_caption->setText(hourly ? u"Ставка за час, ₽"_s : u"Оклад за месяц, ₽"_s);
    m_edit->setPlaceholderText(hourly ? u"300"_s : u"40000"_s);
}

HrPayBlock::HrPayBlock(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(u"payBlock"_s);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_mode = new HrPayModeButtons(this);
    m_mode->setObjectName(u"payMode"_s);
    m_column->addWidget(hrCaptioned(u"Порядок начисления заработной платы"_s, m_mode, this));
    m_rate = new HrRateField(this);
    m_column->addWidget(m_rate);
}

void HrPayBlock::addUnderMode(QWidget *widget)
{
    // Inserting at the rate's own index keeps the order of calls: A and then B give mode, A, B,
    // rate.
    m_column->insertWidget(m_column->indexOf(m_rate), widget);
}

void HrPayBlock::addUnderRate(QWidget *widget)
{
    m_column->addWidget(widget);
}

HrScrollForm::HrScrollForm(QWidget *parent, bool transparent) : scroll(new QScrollArea(parent))
{
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The child selectors go through the viewport and stop at the form, so the fields inside it
    // are not matched.
    if (transparent)
        scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    form = new QWidget(scroll);
    column = new QVBoxLayout(form);
    column->setSpacing(10);
}

QLabel *HrScrollForm::finish(const QString &name)
{
    QLabel *line = styledLabel({}, Theme::kAccent, 14, false, form, name);
    line->setWordWrap(true);
    column->addWidget(line);
    column->addStretch(1);
    // QScrollArea needs the layout in place before setWidget. Call finish() once, after the fields
    // are added: anything added to the column later lands below the stretch.
    scroll->setWidget(form);
    return line;
}
