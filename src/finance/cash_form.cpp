/*
 * Gathers one operation's kind, employee, reason and amount, and leaves checking and sending to
 * whoever handles submitted(). The kind and the busy flag decide the look: a change of either ends
 * in refresh(), which sets captions, colours, texts and enabled states together. The handler can
 * read the entry through the getters and answer with setBusy(), setMessage() and clearEntry().
 */
#include "finance/cash_form.h"

#include "core/ui/kept_room.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "finance/cash_employee_field.h"
#include "finance/cash_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The fields of the form stand as tall as its buttons.
constexpr int kFieldHeight = 40;

// Any kind but "out" is coloured as money coming in.
QColor kindColor(const QString &kind)
{
    return kind == u"out" ? Theme::kAccent : Theme::kSuccess;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setFont(Theme::bodyFont(12, QFont::DemiBold));
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

// The colour at 16 percent opacity, for the fill of the chosen kind's button.
QString tint(const QColor &color)
{
    QColor faint = color;
    faint.setAlphaF(0.16);
    return Theme::css(faint);
}

} // namespace

CashForm::CashForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"cashForm"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);
    auto *title = plainLabel(u"НОВАЯ ОПЕРАЦИЯ"_s, this);
    title->setFont(Theme::captionFont(15));
    layout->addWidget(title);

    auto *kinds = new QHBoxLayout;
    m_in = kindButton(u"in"_s);
    m_out = kindButton(u"out"_s);
    kinds->addWidget(m_in);
    kinds->addWidget(m_out);
    layout->addLayout(kinds);

    // Created empty, as its words depend on the kind; refresh() sets them.
    m_whoCaption = caption(QString(), this);
    layout->addWidget(m_whoCaption);
    m_employee = new CashEmployeeField(u"Выбрать сотрудника"_s, this);
    m_employee->setObjectName(u"employee"_s);
    m_employee->setMinimumHeight(kFieldHeight);
    layout->addWidget(m_employee);

    layout->addWidget(caption(u"За что"_s, this));
    m_reason = new QPlainTextEdit(this);
    m_reason->setObjectName(u"reason"_s);
    // Tab then leaves the field instead of being typed into the reason.
    m_reason->setTabChangesFocus(true);
    const int line = m_reason->fontMetrics().lineSpacing();
    // Fixed at four lines of text: with a line spacing of 17 px this is 17 * 4 + 14 = 82.
    m_reason->setFixedHeight(line * 4 + 14);
    layout->addWidget(m_reason);

    layout->addWidget(caption(u"Сумма, ₽"_s, this));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(u"amount"_s);
    // A hint for on-screen keyboards alone: it rejects nothing, so amountText() can return text
    // that is no amount.
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setPlaceholderText(u"Например: 5 000 или 5000,50"_s);
    m_amount->setMinimumHeight(kFieldHeight);
    layout->addWidget(m_amount);

    m_message = plainLabel(QString(), this);
    m_message->setObjectName(u"message"_s);
    m_message->setWordWrap(true);
    setTextColor(m_message, Theme::kOrange);
    // Three lines hold every refusal of the form, the server's longest as well: "Провести" stays where the
    // pointer left it.
    keepRoomForLines(m_message, 3);
    m_message->hide();
    layout->addWidget(m_message);

    m_submit = new QPushButton(this);
    m_submit->setObjectName(u"submit"_s);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setMinimumHeight(44);
    connect(m_submit, &QPushButton::clicked, this, &CashForm::submitted);
    layout->addWidget(m_submit);

    auto *note =
        plainLabel(u"Проведённую операцию нельзя изменить или удалить: касса должна сходиться. Ошиблись — "
                   u"проведите обратную операцию, в ленте будут видны обе."_s,
                   this);
    note->setWordWrap(true);
    note->setFont(Theme::bodyFont(12));
    setTextColor(note, Theme::kTextSecondary);
    layout->addWidget(note);
    layout->addStretch();
    // Must come after the widgets are created, since it touches them from the kind buttons down to
    // the submit button.
    refresh();
}

QPushButton *CashForm::kindButton(const QString &kind)
{
    auto *button = new QPushButton(kind == u"out" ? u"Расход"_s : u"Приход"_s, this);
    button->setObjectName(kind == u"out" ? u"kindOut"_s : u"kindIn"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    // Switching the kind keeps the employee, reason and amount already entered.
    connect(button, &QPushButton::clicked, this, [this, kind] {
        m_kind = kind;
        refresh();
    });
    return button;
}

QString CashForm::reason() const
{
    return m_reason->toPlainText();
}

QString CashForm::amountText() const
{
    return m_amount->text();
}

qint64 CashForm::empId() const
{
    // 0 while no one is chosen; an id missing from the list is still returned, with employeeFio()
    // empty.
    return m_employee->id();
}

QString CashForm::employeeFio() const
{
    return m_employee->fio();
}

void CashForm::setEmployees(const QList<HrEmployee> &employees)
{
    m_employee->setEmployees(employees);
}

void CashForm::setBusy(bool busy)
{
    // The flag is stored so that a later refresh(), such as the one in clearEntry(), keeps the
    // kind buttons and the employee field locked until setBusy(false).
    m_busy = busy;
    refresh();
}

void CashForm::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

// The kind and the message stay as they are, and the employee field emits no chosen(), since its
// setId() is silent.
void CashForm::clearEntry()
{
    m_employee->setId(0);
    m_reason->clear();
    m_amount->clear();
    refresh();
}

void CashForm::refresh()
{
    const bool out = m_kind == u"out";
    // With "out" chosen, m_out takes the accent colour over its faint fill and m_in turns grey
    // over none.
    for (auto *button : {m_in, m_out}) {
        const QString kind = button == m_out ? u"out"_s : u"in"_s;
        const QColor color = kind == m_kind ? kindColor(kind) : Theme::kTextSecondary;
        const QString fill = kind == m_kind ? tint(color) : u"transparent"_s;
        button->setStyleSheet(
            u"QPushButton { color: %1; border: 1px solid %1; border-radius: 10px; background: %2;"
            " font-weight: 600; }"_s.arg(Theme::css(color), fill));
        button->setEnabled(!m_busy);
    }
    m_whoCaption->setText(out ? u"Кому выдаём"_s : u"Кто сдаёт"_s);
    // A disabled field also draws its name in grey.
    m_employee->setEnabled(!m_busy);
    m_reason->setPlaceholderText(out ? u"Например: на закупку расходников"_s
                                     : u"Например: возврат неизрасходованного аванса"_s);
    showUnderWay(m_submit, m_busy);
    // Busy is tested first, so its words replace those of either kind.
    m_submit->setText(m_busy ? u"Провожу…"_s : out ? u"Провести расход"_s : u"Провести приход"_s);
    // Light text reads on the red; the light green takes dark text.
    const QColor ink = out ? Theme::kText : Theme::kBackground;
    m_submit->setIcon(m_busy ? QIcon() : QIcon(CashIcons::arrow(out, ink, 20)));
    // The disabled colours are the same for both kinds, so a disabled button no longer shows which
    // kind is chosen by its fill.
    m_submit->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                            " font-weight: 700; } QPushButton:disabled { background: %3; color: %4; }"_s.arg(
                                Theme::css(kindColor(m_kind)), Theme::css(ink), Theme::css(Theme::kBorder),
                                Theme::css(Theme::kText)));
}
