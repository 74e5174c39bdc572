/*
 * Lets the user settle on one day of a range, by typing it or by picking it in a month grid, and
 * hands it to an awaiting coroutine. Typed text runs through the mask and then the parser, while a
 * pick in the grid writes the field; both routes end in the same selection and error in State. A
 * change of month rebuilds the cells, and refresh then derives the visible texts, colours and
 * enabled buttons from State, so it has to run after State is updated. Closing with a day goes
 * through commit, which stores that day before accepting, because the coroutine reads it only once
 * the dialog has closed.
 */
#include "shared/q_date_picker.h"

#include "core/records/digits_of.h"
#include "core/ui/cell_paint.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/popup_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Two digits of day, two of month and four of year. The mask cuts its input to this length, and
// the parser takes anything shorter as still being typed.
constexpr auto kMaxDigits = 8;
constexpr auto kDialogWidth = 400;
constexpr auto kCellWidth = 38;
constexpr auto kCellHeight = 34;
constexpr auto kCellRadius = 8;
constexpr auto kRowGap = 4;
constexpr auto kDaysInWeek = 7;
const QColor kWeekendHead{0xFFC0575C};
// QColor ignores the alpha byte of a plain RGB number, so this colour is opaque although none is
// given.
const QColor kDimText{0x5A5D64};

const auto kHint = u"Точки ставить не обязательно: 01021960"_s;
const auto kPlaceholder = u"дд.мм.гггг"_s;
const auto kNoSuchDate = u"Такой даты нет"_s;
const auto kNoneSelected = u"Дата не выбрана"_s;
// Indexed by month number minus one. The line with the selected day uses the same names in lower
// case.
const QStringList kMonthNames{u"Январь"_s,   u"Февраль"_s, u"Март"_s,   u"Апрель"_s,
                              u"Май"_s,      u"Июнь"_s,    u"Июль"_s,   u"Август"_s,
                              u"Сентябрь"_s, u"Октябрь"_s, u"Ноябрь"_s, u"Декабрь"_s};
// Monday comes first, in step with the column arithmetic of rebuildGrid. Indexes 5 and 6 are the
// weekend and take their own colour.
const QStringList kWeekHeads{u"ПН"_s, u"ВТ"_s, u"СР"_s, u"ЧТ"_s, u"ПТ"_s, u"СБ"_s, u"ВС"_s};

QString two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// The zeros put before the day and the month matter: 5 March 1960 becomes 05.03.1960, whose eight
// digits readTypedDay can split by position. The year is written as it is.
QString fmtDate(const QDate &d)
{
    return two(d.day()) + u'.' + two(d.month()) + u'.' + QString::number(d.year());
}

// A month is kept as its first day, so plain date comparison puts whole months in order whatever
// day they came from.
QDate monthOf(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QPixmap calendarIcon()
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::kTextSecondary, 1.5));
    p.drawRoundedRect(QRectF(2, 3.5, 14, 12.5), 2, 2);
    p.drawLine(QPointF(2, 7.5), QPointF(16, 7.5));
    p.drawLine(QPointF(6, 1.5), QPointF(6, 5));
    p.drawLine(QPointF(12, 1.5), QPointF(12, 5));
    return pixmap;
}

} // namespace

namespace DateMaskFormatter {

// Rebuilds the text from its digits and tracks the caret by digits passed, not characters, because
// the points shift. For 0102 with the caret at 3, three digits lie before it; the text becomes
// 01.02 and the caret lands at 4, still behind the third digit.
Edit formatEditUpdate(const QString &text, int caret)
{
    // A caret outside the text counts as standing at its end.
    const auto c = (caret < 0 || caret > text.size()) ? int(text.size()) : caret;
    const auto digits = digitsOf(text).left(kMaxDigits);
    // A caret behind a dropped ninth digit stays at the end.
    const auto digitsBefore = std::min(int(digitsOf(QStringView(text).left(c)).size()), int(digits.size()));
    QString out;
    int caretOut = 0;
    for (int i = 0; i < digits.size(); ++i) {
        // A point is written only together with the digit after it. Deleting the last digit of
        // 01.0 leaves 01. with its point, which comes back as 01, so Backspace never gets stuck on
        // a point.
        if (i == 2 || i == 4)
            out += u'.';
        out += digits.at(i);
        // With no digit before the caret this never matches, and the caret stays at 0.
        if (i + 1 == digitsBefore)
            caretOut = int(out.size());
    }
    return {out, caretOut};
}

} // namespace DateMaskFormatter

// Has three outcomes: too few digits give neither day nor error, an impossible or out-of-range
// date gives an error alone, and a good one gives the day alone. For 31041960 the parts are 31, 4
// and 1960, which fail as a date. Digits past the eighth are not looked at.
TypedDay readTypedDay(const QString &text, const QDate &first, const QDate &last)
{
    const auto digits = digitsOf(text);
    if (digits.size() < kMaxDigits)
        return {};
    const auto day = digits.mid(0, 2).toInt();
    const auto month = digits.mid(2, 2).toInt();
    const auto year = digits.mid(4, 4).toInt();
    // QDate refuses 31.04 and 29.02 of a common year instead of rolling them over.
    const QDate date(year, month, day);
    if (!date.isValid())
        return {std::nullopt, kNoSuchDate};
    // Both ends of the range are allowed, and the message spells them out in the field's own
    // format.
    if (date < first || date > last)
        return {std::nullopt, u"Допустимо с "_s + fmtDate(first) + u" по "_s + fmtDate(last)};
    return {date, QString()};
}

// The dialog's whole state. The selection follows typing and clicking and may be empty, while the
// chosen day is written by commit alone, so cancelling leaves it empty. The widget pointers do not
// own anything; Qt's parent links do.
struct QDatePickerDialog::State
{
    QDate first;
    QDate last;
    // Holds the first day of the month on view. The comparisons with the range's end months rely
    // on that.
    QDate month;
    std::optional<QDate> selected;
    std::optional<QDate> chosen;
    // Takes the hint's place under the field. It is non-empty only while there is no selection.
    QString error;

    QLineEdit *field = nullptr;
    QLabel *hint = nullptr;
    QLabel *monthLabel = nullptr;
    QToolButton *prevYear = nullptr;
    QToolButton *prevMonth = nullptr;
    QToolButton *nextMonth = nullptr;
    QToolButton *nextYear = nullptr;
    QWidget *grid = nullptr;
    QLabel *selectedLabel = nullptr;
    QPushButton *choose = nullptr;

    QDate loMonth() const { return monthOf(first); }
    QDate hiMonth() const { return monthOf(last); }
    // The year arrow goes by this too: a year step that overshoots is clamped, so it is of use as
    // long as one earlier month remains.
    bool canPrev() const { return month > loMonth(); }
    bool canNext() const { return month < hiMonth(); }
    bool allowed(const QDate &day) const { return day >= first && day <= last; }

    // With a range starting on 15.03.2020, a year back from October 2020 asks for October 2019 and
    // gets March 2020.
    QDate clampMonth(const QDate &m) const
    {
        if (m < loMonth())
            return loMonth();
        if (m > hiMonth())
            return hiMonth();
        return m;
    }
};

namespace {

// One day of the grid; it paints itself from the dialog's state.
class DayCell : public QWidget
{
public:
    // Whether the day is selected is asked at paint time and not stored, so a new selection needs
    // a repaint and no new cells. Whether it is allowed is fixed here, since the range does not
    // change while the dialog lives.
    DayCell(const QDate &day, bool allowed, std::function<bool(const QDate &)> isSelected,
            std::function<void(const QDate &, bool commit)> pick, QWidget *parent)
        : QWidget(parent), day_(day), allowed_(allowed), isSelected_(std::move(isSelected)),
          pick_(std::move(pick))
    {
        setFixedSize(kCellWidth, kCellHeight);
        // The day number alone is enough for a name, as the grid holds one month at a time.
        setObjectName(u"day_%1"_s.arg(day.day()));
        if (allowed_) {
            setCursor(Qt::PointingHandCursor);
            // Enter or Space on a day takes it, as its double click does.
            tapKeys(this, [this] { pick_(day_, true); });
        }
    }

    QDate day() const { return day_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inward, so the one-pixel outline covers whole pixels and is not blurred
        // over two.
        const auto box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const auto selected = isSelected_(day_);
        auto font = Theme::bodyFont(14, selected ? QFont::Bold : QFont::Normal);
        // Selection wins over today: a cell gets the filled box or the outline, not both.
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::kAccent);
            p.drawRoundedRect(box, kCellRadius, kCellRadius);
        } else if (day_ == QDate::currentDate()) {
            p.setPen(QPen(Theme::kTextSecondary, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, kCellRadius, kCellRadius);
        }
        p.setFont(font);
        // Selection is tested before the range, so an initial day outside it is still drawn as
        // selected and not dimmed.
        p.setPen(selected ? QColor(Qt::white) : allowed_ ? Theme::kText : kDimText);
        drawCellText(p, rect(), Qt::AlignCenter, QString::number(day_.day()));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (allowed_ && event->button() == Qt::LeftButton)
            pick_(day_, false);
    }

    // Qt sends an ordinary press before the double click, so the day is already selected when this
    // arrives. Selecting it again changes nothing, and then the dialog closes.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (allowed_ && event->button() == Qt::LeftButton)
            pick_(day_, true);
    }

private:
    QDate day_;
    bool allowed_;
    std::function<bool(const QDate &)> isSelected_;
    std::function<void(const QDate &, bool)> pick_;
};

QToolButton *arrow(QWidget *parent, const QString &name, const QString &glyph, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::bodyFont(16, QFont::Bold));
    return button;
}

} // namespace

// Creates the widgets from top to bottom and fills the grid last, since refresh uses nearly every
// pointer in State. The initial date must be valid, because its month number picks the month's
// name.
QDatePickerDialog::QDatePickerDialog(const QDate &first, const QDate &initial, const QDate &last,
                                     const QString &title, QWidget *parent)
    : CardDialog(parent, {.radius = 0}), d(std::make_unique<State>())
{
    d->first = first;
    d->last = last;
    // An initial day in a month before the range opens on that month. The back arrows are then
    // off, and a step forward is clamped into the range; a month after the range works the other
    // way round.
    d->month = monthOf(initial);
    // The initial day is shown selected even outside the range: the caller's current value stays choosable.
    d->selected = initial;

    setObjectName(u"datePicker"_s);
    setFixedWidth(kDialogWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);

    auto *heading = plainLabel(title, this);
    heading->setFont(Theme::bodyFont(17, QFont::Bold));
    column->addWidget(heading);

    d->field = new QLineEdit(this);
    d->field->setObjectName(u"dateField"_s);
    d->field->setPlaceholderText(kPlaceholder);
    d->field->addAction(QIcon(calendarIcon()), QLineEdit::LeadingPosition);
    d->field->setFont(Theme::bodyFont(15));
    d->field->setText(fmtDate(initial));
    // With the whole text selected, the first digit typed replaces the old date.
    d->field->selectAll();
    column->addWidget(d->field);
    d->hint = plainLabel(QString(), this);
    d->hint->setObjectName(u"dateHint"_s);
    d->hint->setFont(Theme::bodyFont(12));
    column->addWidget(d->hint);

    // textEdited comes from the user's edits and not from setText, so neither the masked text
    // written back here nor the text set by selectFromGrid runs this handler again.
    connect(d->field, &QLineEdit::textEdited, this, [this](const QString &text) {
        const auto edit = DateMaskFormatter::formatEditUpdate(text, d->field->cursorPosition());
        // setText moves the caret to the end and clears the undo history. So the caret is read
        // before it and set after it, and text that is already right is left alone.
        if (edit.text != text)
            d->field->setText(edit.text);
        d->field->setCursorPosition(edit.caret);
        onTyped(edit.text);
    });
    // Enter does nothing while the date is unfinished or wrong.
    connect(d->field, &QLineEdit::returnPressed, this, [this] {
        if (d->selected && d->error.isEmpty())
            commit(*d->selected);
    });

    auto *header = new QHBoxLayout;
    d->prevYear = arrow(this, u"prevYear"_s, u"«"_s, u"Предыдущий год"_s);
    d->prevMonth = arrow(this, u"prevMonth"_s, u"‹"_s, u"Предыдущий месяц"_s);
    d->monthLabel = new QLabel(this);
    d->monthLabel->setObjectName(u"monthLabel"_s);
    d->monthLabel->setAlignment(Qt::AlignCenter);
    d->monthLabel->setFont(Theme::bodyFont(15, QFont::Medium));
    d->nextMonth = arrow(this, u"nextMonth"_s, u"›"_s, u"Следующий месяц"_s);
    d->nextYear = arrow(this, u"nextYear"_s, u"»"_s, u"Следующий год"_s);
    header->addWidget(d->prevYear);
    header->addWidget(d->prevMonth);
    header->addWidget(d->monthLabel, 1);
    header->addWidget(d->nextMonth);
    header->addWidget(d->nextYear);
    column->addLayout(header);
    connect(d->prevYear, &QToolButton::clicked, this, [this] { shiftYear(-1); });
    connect(d->prevMonth, &QToolButton::clicked, this, [this] { shift(-1); });
    connect(d->nextMonth, &QToolButton::clicked, this, [this] { shift(1); });
    connect(d->nextYear, &QToolButton::clicked, this, [this] { shiftYear(1); });

    auto *week = new QHBoxLayout;
    // No spacing here or between the grid's columns, and equal stretch in both, keep each heading
    // above its days.
    week->setSpacing(0);
    for (int i = 0; i < kDaysInWeek; ++i) {
        auto *head = new QLabel(kWeekHeads.at(i), this);
        head->setAlignment(Qt::AlignCenter);
        head->setFont(Theme::bodyFont(12, QFont::Medium));
        setTextColor(head, i >= 5 ? kWeekendHead : Theme::kTextSecondary);
        week->addWidget(head, 1);
    }
    column->addLayout(week);

    d->grid = new QWidget(this);
    d->grid->setObjectName(u"monthGrid"_s);
    auto *gridLayout = new QGridLayout(d->grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(kRowGap);
    for (int i = 0; i < kDaysInWeek; ++i)
        gridLayout->setColumnStretch(i, 1);
    column->addWidget(d->grid);

    auto *bottom = new QHBoxLayout;
    d->selectedLabel = plainLabel(QString(), this);
    d->selectedLabel->setObjectName(u"selectedLabel"_s);
    auto *cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"cancel"_s);
    d->choose = new QPushButton(u"Выбрать"_s, this);
    d->choose->setObjectName(u"choose"_s);
    for (auto *button : {cancel, d->choose}) {
        // Enter belongs to the typed field, which commits only a valid day.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }
    d->choose->setStyleSheet(
        u"QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 14px; }"
        u"QPushButton:disabled { background: %2; color: %3; }"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    bottom->addWidget(d->selectedLabel, 1);
    bottom->addWidget(cancel);
    bottom->addWidget(d->choose);
    column->addLayout(bottom);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The button is off without a selection; the test also keeps an empty optional from being
    // dereferenced.
    connect(d->choose, &QPushButton::clicked, this, [this] {
        if (d->selected)
            commit(*d->selected);
    });

    rebuildGrid();
    refresh();
    d->field->setFocus();
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
QDatePickerDialog::~QDatePickerDialog() = default;

std::optional<QDate> QDatePickerDialog::selectedDay() const
{
    return d->selected;
}

QDate QDatePickerDialog::shownMonth() const
{
    return d->month;
}

std::optional<QDate> QDatePickerDialog::chosenDay() const
{
    return d->chosen;
}

// Expects text already masked. Until the eighth digit there is neither day nor error, so the
// former selection is dropped, its highlight goes and the choose button turns off, yet the month
// on view stays.
void QDatePickerDialog::onTyped(const QString &text)
{
    const auto typed = readTypedDay(text, d->first, d->last);
    d->selected = typed.day;
    d->error = typed.error;
    // Only another month needs new cells; within the same month the repaint in refresh moves the
    // highlight.
    if (typed.day && monthOf(*typed.day) != d->month) {
        d->month = monthOf(*typed.day);
        rebuildGrid();
    }
    refresh();
}

// Moves the view and not the selection, so the grid may show a month without the selected day.
void QDatePickerDialog::shift(int months)
{
    d->month = d->clampMonth(d->month.addMonths(months));
    rebuildGrid();
    refresh();
}

// A target outside the range lands on its first or last month; the step is not refused.
void QDatePickerDialog::shiftYear(int years)
{
    d->month = d->clampMonth(d->month.addYears(years));
    rebuildGrid();
    refresh();
}

// The grid's counterpart of onTyped: field, selection and error change together, so an earlier
// typing error disappears. The grid must not be rebuilt here, because the clicked cell is still
// inside its own event handler and would be deleted under it.
void QDatePickerDialog::selectFromGrid(const QDate &day)
{
    d->field->setText(fmtDate(day));
    d->field->setCursorPosition(int(d->field->text().size()));
    d->selected = day;
    d->error.clear();
    refresh();
}

// The day is stored first, because accept ends the dialog and the waiting coroutine then asks for
// chosenDay.
void QDatePickerDialog::commit(const QDate &day)
{
    d->chosen = day;
    accept();
}

// Replaces the cells with those of the month on view, so the month must be set before the call.
// Deleting a widget also takes it out of its layout, which is why the layout itself is kept and
// filled again.
void QDatePickerDialog::rebuildGrid()
{
    auto *layout = static_cast<QGridLayout *>(d->grid->layout());
    qDeleteAll(d->grid->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    const auto isSelected = [this](const QDate &day) { return d->selected == day; };
    const auto pick = [this](const QDate &day, bool close) {
        selectFromGrid(day);
        if (close)
            commit(day);
    };
    // Weeks start on Monday: the first day sits in the column of its weekday.
    const auto lead = d->month.dayOfWeek() - 1;
    for (int n = 1; n <= d->month.daysInMonth(); ++n) {
        const auto day = QDate(d->month.year(), d->month.month(), n);
        // In a month that begins on a Thursday lead is 3: day 1 goes to cell 3, row 0 and column
        // 3, and day 5 to cell 7, row 1 and column 0.
        const auto cell = lead + n - 1;
        layout->addWidget(new DayCell(day, d->allowed(day), isSelected, pick, d->grid), cell / kDaysInWeek,
                          cell % kDaysInWeek, Qt::AlignCenter);
    }
}

// Reads State and changes nothing in it, so it may be repeated freely. After a change of month
// rebuildGrid goes first, or the old month's cells would stand under the new name.
void QDatePickerDialog::refresh()
{
    d->monthLabel->setText(kMonthNames.at(d->month.month() - 1) + u' ' + QString::number(d->month.year()));
    d->prevMonth->setEnabled(d->canPrev());
    d->prevYear->setEnabled(d->canPrev());
    d->nextMonth->setEnabled(d->canNext());
    d->nextYear->setEnabled(d->canNext());

    const auto hasError = !d->error.isEmpty();
    d->hint->setText(hasError ? d->error : kHint);
    setTextColor(d->hint, hasError ? Theme::kAccent : Theme::kTextSecondary);
    d->field->setStyleSheet(u"QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 6px; }"_s.arg(
        Theme::css(hasError ? Theme::kAccent : Theme::kBorder)));

    if (d->selected) {
        const auto &day = *d->selected;
        d->selectedLabel->setText(QString::number(day.day()) + u' ' +
                                  kMonthNames.at(day.month() - 1).toLower() + u' ' +
                                  QString::number(day.year()));
        setTextColor(d->selectedLabel, Theme::kText);
    } else {
        d->selectedLabel->setText(kNoneSelected);
        setTextColor(d->selectedLabel, Theme::kTextSecondary);
    }
    d->choose->setEnabled(d->selected.has_value());
    d->grid->update();
    // Cells look up the selection only while painting, so both the one losing the highlight and
    // the one gaining it have to be repainted.
    for (auto *cell : d->grid->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        cell->update();
}

// Only the date parts of the three times count; their hours are dropped before the range is
// compared.
QCoro::Task<std::optional<QDateTime>> pickDateDoubleClick(QWidget *context, const QDateTime &first,
                                                          const QDateTime &initial, const QDateTime &last,
                                                          const QString &title)
{
    // The dialog deletes itself on closing and can also go with its parent while the coroutine is
    // suspended. QPointer turns null then, which is why it is tested again after the wait.
    QPointer dialog = new QDatePickerDialog(first.date(), initial.date(), last.date(), title, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openAsPopup(dialog, context);
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    const auto day = dialog->chosenDay();
    if (!day)
        co_return std::nullopt;
    co_return QDateTime(*day, QTime(0, 0));
}
