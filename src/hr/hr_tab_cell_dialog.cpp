/*
 * Lets the user fill in one person's day: day and night hours, or a mark in place of them, plus a
 * switch for vacation compensation. The mark and the switch live in m_mark and m_comp, while the
 * hours stay as text in the two fields. Clicks and typing change that state and lead to refresh(),
 * which derives the chips, the problem line, the save button and the height from it. problem()
 * judges the state both there and once more at saving. The outcome goes into m_result just before
 * accept(), so a cancelled dialog returns an empty optional.
 */
#include "hr/hr_tab_cell_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/divider_line.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_tab_marks.h"
#include "hr/hr_tab_widgets.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 420;

QString noteText(bool casual)
{
    return casual ? u"У этого сотрудника график «Приходящий»: отпуск ему не начисляется, поэтому ни отметки "
                    u"«О», "
                    u"ни компенсации отпуска в его табеле не бывает."_s
                  : u"Значок не заменяет часы и букву, а стоит вместе с ними: человек получит и за "
                    u"отработанное, и "
                    u"компенсацию. Один значок — один день, он же списывается из остатка отпуска."_s;
}

} // namespace

// A null record stands for an empty cell: no mark, no hours, no compensation. The textChanged
// connections and the first refresh() come last, because refresh() uses the chips, the
// compensation row, the problem line and the save button and needs them all built.
HrTabCellDialog::HrTabCellDialog(const QString &fio, const QString &ymd, const HrTabDay *record, bool casual,
                                 QWidget *parent)
    : CardDialog(parent), m_casual(casual)
{
    setObjectName(u"cellDialog"_s);
    setWindowTitle(fio);
    setModal(true);
    setFixedWidth(kWidth);
    m_mark = record ? record->mark : QString();
    m_comp = record && record->compLeave;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 18, 12);
    auto *title = plainLabel(fio, this);
    title->setFont(Theme::bodyFont(17, QFont::Bold));
    title->setWordWrap(true);
    layout->addWidget(title);
    // A date that does not parse leaves the name alone at the top.
    const auto date = HrEmployee::parseDate(ymd);
    if (date)
        layout->addWidget(
            hrTabNote(QString::number(date->day()) + u" "_s + hrMonthName(date->month()).toLower() + u" "_s +
                          QString::number(date->year()) + u", "_s + hrWeekdayShort(date->dayOfWeek()),
                      this));

    const auto box = [this](const QString &name, const QString &label, const QString &hint,
                            const QColor &color) {
        auto *column = new QVBoxLayout;
        column->addWidget(hrTabNote(label, this));
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        field->setPlaceholderText(hint);
        // By a style sheet, which also tints the field's hint in the hours' colour.
        field->setStyleSheet(u"QLineEdit { color: %1; }"_s.arg(Theme::css(color)));
        column->addWidget(field);
        return std::pair{column, field};
    };
    auto *fields = new QHBoxLayout;
    auto [dayColumn, day] = box(u"day"_s, u"Дневные часы"_s, u"например, 8 или 7,5"_s, Theme::kText);
    auto [nightColumn, night] = box(u"night"_s, u"Ночные часы"_s, u"например, 4"_s, Theme::kSkyBlue);
    m_day = day;
    m_night = night;
    fields->addLayout(dayColumn);
    fields->addLayout(nightColumn);
    layout->addLayout(fields);
    // A mark excludes hours, so a marked record leaves both fields blank.
    if (m_mark.isEmpty() && record) {
        m_day->setText(HrTabDay::showHours(record->hours));
        m_night->setText(HrTabDay::showHours(record->nightHours));
    }
    layout->addWidget(hrTabNote(u"Ночные часы в норму месяца НЕ входят и считаются отдельно."_s, this));
    layout->addWidget(hrTabNote(u"Или отметка вместо часов:"_s, this));

    auto *chipBox = new QWidget(this);
    auto *chips = new FlowLayout(chipBox, 6);
    for (const HrTabMark &mark : hrTabMarks()) {
        // An employee without accrued vacation gets no "О" chip, so m_chips may be shorter than
        // the list of marks.
        if (casual && mark.mark == u"О")
            continue;
        auto *chip = new QPushButton(mark.mark + u" — "_s + mark.label, chipBox);
        // refresh() finds the chosen chip by this name, so the prefix must be the same in both
        // places.
        chip->setObjectName(u"mark:"_s + mark.mark);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // Reached by Tab, not taken by a click: Enter after choosing a mark saves instead of undoing it.
        chip->setFocusPolicy(Qt::TabFocus);
        const QString code = mark.mark;
        connect(chip, &QPushButton::clicked, this, [this, code] { chooseMark(code); });
        chips->addWidget(chip);
        m_chips << chip;
    }
    layout->addWidget(chipBox);

    layout->addWidget(dividerLine(Theme::kText, this, 1));
    m_compRow =
        new QPushButton(u"₽   Компенсация отпуска за этот день"_s, this);
    m_compRow->setObjectName(u"comp"_s);
    m_compRow->setCheckable(true);
    m_compRow->setFlat(true);
    m_compRow->setFocusPolicy(Qt::TabFocus);
    connect(m_compRow, &QPushButton::clicked, this, [this] {
        m_comp = !m_comp;
        refresh();
    });
    layout->addWidget(m_compRow);
    layout->addWidget(hrTabNote(noteText(casual), this));
    layout->addWidget(hrTabNote(
        u"Пустая клетка — выходной либо человек не работал. Отдельной буквы для выходного нет."_s, this));
    m_problem = plainLabel({}, this);
    m_problem->setObjectName(u"problem"_s);
    m_problem->setWordWrap(true);
    setTextColor(m_problem, Theme::kAccent);
    layout->addWidget(m_problem);

    auto *buttons = new QHBoxLayout;
    auto *cancel = dialogTextButton(this, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    auto *clear = dialogTextButton(this, u"Очистить"_s, Theme::kRust, QFont::Normal);
    m_save = dialogTextButton(this, u"Сохранить"_s, Theme::kAccent, QFont::Bold);
    m_save->setObjectName(u"save"_s);
    m_save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, [this] {
        // An all-default result means "empty the cell". It still holds a value, which tells it
        // apart from a cancel, and it skips problem() because the typed text is dropped.
        m_result = HrTabCellResult{};
        accept();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Checked again here so that the -1 of an unreadable field can never reach m_result.
        if (!problem().isEmpty())
            return;
        const bool marked = !m_mark.isEmpty();
        m_result = HrTabCellResult{marked ? 0 : num(m_day->text()), marked ? 0 : num(m_night->text()), m_mark,
                                   m_comp};
        accept();
    });
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(clear);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    // Checked on every change, from the record's own hours on.
    connect(m_day, &QLineEdit::textChanged, this, &HrTabCellDialog::refresh);
    connect(m_night, &QLineEdit::textChanged, this, &HrTabCellDialog::refresh);
    m_day->setFocus();
    refresh();
}

// Negative hours are refused anyway, so -1 can serve as the error value: "-2" and "abc" both end
// in the same message from problem().
double HrTabCellDialog::num(const QString &text)
{
    const QString cleaned = text.trimmed().replace(u',', u'.');
    if (cleaned.isEmpty())
        return 0;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    return ok ? value : -1;
}

QString HrTabCellDialog::problem() const
{
    const double day = num(m_day->text());
    const double night = num(m_night->text());
    // Must come before the sum: an unreadable day of -1 with a night of 8 would add up to 7 and
    // pass.
    if (day < 0 || night < 0)
        return u"Часы вводятся числом."_s;
    if (day > 24 || night > 24)
        return u"В сутках не бывает больше 24 часов."_s;
    // Each field may be fine alone and the pair still too long: 16 and 9 make 25. Exactly 24 is
    // accepted.
    if (day + night > 24)
        return u"Дневные и ночные вместе — "_s + HrTabDay::showHours(day + night) +
               u" ч. В сутки это не помещается."_s;
    // Reached when the opened record already holds both, since chooseMark() drops the compensation
    // on "О" and refresh() then disables its row.
    if (m_comp && m_mark.trimmed().toUpper() == u"О")
        return u"Отпуск и компенсация отпуска за один и тот же день вместе не ставятся: это оплата одного "
               u"дня "
               u"дважды."_s;
    return {};
}

void HrTabCellDialog::chooseMark(const QString &mark)
{
    // A second click on the chosen mark takes it off and opens the hour fields again.
    m_mark = m_mark == mark ? QString() : mark;
    if (m_mark == u"О")
        m_comp = false;
    if (!m_mark.isEmpty()) {
        // Clearing a filled field emits textChanged and so runs refresh() at once; m_mark and
        // m_comp must already have their new values by then.
        m_day->clear();
        m_night->clear();
    }
    refresh();
}

// Only reads the state and never changes m_mark, m_comp or m_result, so it may run any number of
// times in a row.
void HrTabCellDialog::refresh()
{
    const bool marked = !m_mark.isEmpty();
    m_day->setEnabled(!marked);
    m_night->setEnabled(!marked);
    for (QPushButton *chip : m_chips) {
        // With no mark chosen the name sought is the bare "mark:", and every chip comes out
        // unchecked.
        const bool chosen = chip->objectName() == u"mark:"_s + m_mark;
        // A click has already flipped the button's own state, so it is set back to what m_mark
        // says. setChecked() does not emit clicked, so this cannot loop.
        chip->setChecked(chosen);
        chip->setStyleSheet(
            chosen ? u"QPushButton { color: %1; border: 1px solid %1; border-radius: 12px; padding: "
                     u"4px 10px; }"_s.arg(Theme::css(Theme::kRust))
                   : u"QPushButton { color: %1; border: 1px solid %2; border-radius: 12px; padding: "
                     u"4px 10px; }"_s.arg(Theme::css(Theme::kTextSecondary), Theme::css(Theme::kBorder)));
    }
    const bool compOff = m_mark.trimmed().toUpper() == u"О" || m_casual;
    m_compRow->setEnabled(!compOff);
    m_compRow->setChecked(m_comp);
    // A compensation that is set keeps its accent colour even while the row is disabled.
    m_compRow->setStyleSheet(
        u"QPushButton { color: %1; text-align: left; }"_s.arg(Theme::css(m_comp    ? Theme::kAccent
                                                                         : compOff ? Theme::kBorder
                                                                                   : Theme::kText)));
    const QString why = problem();
    m_problem->setText(why);
    m_problem->setVisible(!why.isEmpty());
    m_save->setEnabled(why.isEmpty());
    // Last, since showing or hiding the problem line changes the height needed.
    fitHeight();
}

// The mark chips wrap at the card's fixed width. A window's own size guess measures its content at its
// natural width, where the chips take fewer rows, and would leave the last row under the divider; so the
// height is taken at the card's real width, again whenever a chip or the problem line changes.
void HrTabCellDialog::fitHeight()
{
    // Fonts and style sheets must be applied before measuring, or the height would be that of the
    // unstyled widgets.
    ensurePolished();
    const int wanted = layout()->totalHeightForWidth(width());
    if (height() != wanted)
        resize(width(), wanted);
}
