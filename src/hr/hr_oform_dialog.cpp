/*
 * Builds a confirmation dialog from one employee card and hands the optional note back to a
 * waiting coroutine. The constructor lets missing() choose between two endings: a warning with
 * only the way back, or a note field with the send button. ask() opens the dialog, waits for it to
 * close and turns the outcome into a note or nothing. The request itself is not sent from here.
 */
#include "hr/hr_oform_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_form_fields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HrOformDialog::HrOformDialog(const HrEmployee &e, QWidget *parent) : CardDialog(parent)
{
    setObjectName(u"oformDialog"_s);
    setWindowTitle(u"Официальное трудоустройство"_s);
    setModal(true);
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    auto *title = plainLabel(windowTitle(), this);
    title->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(title);
    layout->addWidget(plainLabel(u"Проверьте данные. Они возьмутся из карточки:"_s, this));

    QString pay;
    // "hour" is hourly pay and any other non-empty mode counts as a salary; an empty mode leaves
    // pay empty, so its row shows a dash.
    if (e.payMode == u"hour")
        pay = u"Почасово"_s;
    else if (!e.payMode.isEmpty())
        pay = u"Оклад"_s;
    const QList<std::pair<QString, QString>> rows{
        {u"ФИО"_s, e.fio},
        {u"Должность"_s, e.position},
        {u"Разряд"_s, e.razryad},
        {u"Участок"_s, e.dept},
        {u"График"_s, e.schedule},
        {u"Оплата"_s, pay},
        {u"Фактически работает с"_s, HrEmployee::showDate(e.hireDate)},
    };
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 170);
    for (int i = 0; i < rows.size(); ++i) {
        auto *caption = plainLabel(rows[i].first, this);
        setTextColor(caption, Theme::kTextSecondary);
        const bool empty = rows[i].second.isEmpty();
        auto *value = plainLabel(empty ? u"—"_s : rows[i].second, this);
        value->setWordWrap(true);
        // A gap is coloured in whichever row it falls, but only the fields that missing() names
        // hold the request back.
        if (empty)
            setTextColor(value, Theme::kAccent);
        grid->addWidget(caption, i, 0, Qt::AlignTop);
        grid->addWidget(value, i, 1, Qt::AlignTop);
    }
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *back = dialogTextButton(this, u"Назад"_s, Theme::kTextSecondary, QFont::Normal);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(back);
    // Checked once, against the card as passed in: a card filled in later needs a new dialog. With
    // both fields empty the warning begins "Не заполнено: ФИО, должность."
    const QStringList lacking = missing(e);
    if (!lacking.isEmpty()) {
        auto *warning = plainLabel(
            u"Не заполнено: "_s + lacking.join(u", "_s) + u". Впишите в карточку и повторите."_s, this);
        warning->setObjectName(u"missing"_s);
        warning->setWordWrap(true);
        setTextColor(warning, Theme::kAccent);
        layout->addWidget(warning);
    } else {
        m_note = new QPlainTextEdit(this);
        m_note->setObjectName(u"note"_s);
        // Room for two lines of text plus 14 pixels: a line spacing of 16 gives 2 * 16 + 14 = 46.
        m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 2 + 14);
        layout->addWidget(hrCaptioned(u"Примечание (не обязательно)"_s, m_note, this));
        layout->addWidget(hrNote(u"Заявка пойдёт: согласование приёма → генеральный директор → официальное "
                                 u"трудоустройство. Дату, с которой человек оформлен официально, впишут на "
                                 u"последнем шаге. Фактическая дата приёма не изменится."_s,
                                 this));
        auto *send = dialogTextButton(this, u"Отправить заявку"_s, Theme::kAccent, QFont::Bold);
        send->setObjectName(u"send"_s);
        send->setDefault(true);
        connect(send, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(send);
    }
    layout->addLayout(buttons);
}

QStringList HrOformDialog::missing(const HrEmployee &e)
{
    // Trimmed first, so a field holding only spaces counts as lacking.
    QStringList lacking;
    if (e.fio.trimmed().isEmpty())
        lacking << u"ФИО"_s;
    if (e.position.trimmed().isEmpty())
        lacking << u"должность"_s;
    return lacking;
}

QString HrOformDialog::note() const
{
    // m_note stays null when the warning was built instead of the field.
    return m_note ? m_note->toPlainText().trimmed() : QString();
}

QCoro::Task<std::optional<QString>> HrOformDialog::ask(QWidget *screen, HrEmployee employee)
{
    auto *dialog = new HrOformDialog(employee, screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The dialog can be destroyed during the wait, for instance together with the screen that owns
    // it; the guard then turns null and the outcome counts as a refusal.
    QPointer<HrOformDialog> guard(dialog);
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted || !guard)
        co_return std::nullopt;
    // An empty note is still a yes: the caller must test whether the optional holds a value, not
    // whether the text is empty.
    co_return guard->note();
}
