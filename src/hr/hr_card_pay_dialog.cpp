/*
 * Shows what was read from a payout workbook and waits for the reviewer to confirm or back out.
 * ask() builds the dialog, opens it and suspends until it is closed; its answer tells the caller
 * whether the button was pressed. All the text is put together in the constructor from the parse
 * result, so nothing on the form changes while it is open. No sum is sent or subtracted here: that
 * is left to whoever awaits ask().
 */
#include "hr/hr_card_pay_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "hr/hr_tab_review_rules.h"
#include "shared/money.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kContentWidth = 560;

QLabel *line(const QString &text, const QColor &color, QWidget *parent, const QString &name = {})
{
    auto *label = plainLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(13));
    setTextColor(label, color);
    return label;
}

// The heading gives the full count while the names stop at kListed. With 17 unmatched lines the
// heading says 17, 15 are listed and the last line says "и ещё 2"; with exactly 15 there is no
// last line.
QString unmatchedText(const QList<CardPayRow> &unmatched)
{
    QStringList lines{u"🔴 Не нашли в Квилмо ("_s + QString::number(unmatched.size()) +
                      u"). Их суммы НЕ будут вычтены — проверьте написание ФИО в карточках:"_s};
    for (qsizetype i = 0; i < unmatched.size() && i < CardPayDialog::kListed; ++i)
        lines << u"   · "_s + unmatched[i].sheetFio + u" — "_s + moneyFull(unmatched[i].amount) + u" руб."_s;
    if (unmatched.size() > CardPayDialog::kListed)
        lines << u"   … и ещё "_s + QString::number(unmatched.size() - CardPayDialog::kListed);
    return lines.join(u'\n');
}

} // namespace

CardPayDialog::CardPayDialog(const CardPayParse &parse, const QString &fileName, int month, QWidget *parent)
    : CardDialog(parent)
{
    setObjectName(u"cardPayDialog"_s);
    const QString title = u"Выплаты на карту за "_s + hrReviewMonthName(month);
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *caption = plainLabel(title, this);
    caption->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(caption);

    auto *scroll = verticalScroll(this);
    auto *content = new QWidget(scroll);
    content->setFixedWidth(kContentWidth);
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);
    const QList<CardPayRow> matched = parse.matched();
    const QList<CardPayRow> unmatched = parse.unmatched();
    lines->addWidget(line(u"Файл: "_s + fileName, Theme::kText, content, u"file"_s));
    lines->addWidget(line(u"Строк в таблице: "_s + QString::number(parse.rows.size()) +
                              u".  Сопоставлено: "_s + QString::number(matched.size()) + u" на "_s +
                              moneyFull(parse.sumMatched()) + u" руб."_s,
                          Theme::kText, content, u"counts"_s));
    if (!unmatched.isEmpty())
        lines->addWidget(line(unmatchedText(unmatched), Theme::kError, content, u"unmatched"_s));
    if (!parse.missing.isEmpty())
        lines->addWidget(
            line(u"В таблице нет ("_s + QString::number(parse.missing.size()) +
                     u" чел.) — им вычета не будет. Это нормально, если они не получали на карту."_s,
                 Theme::kTextSecondary, content, u"missing"_s));
    lines->addWidget(
        line(u"Суммы вычтутся из зарплаты этого месяца. Табели, стоящие на технической проверке, "
             "будут пересчитаны сразу. Повторная загрузка полностью заменит эту."_s,
             Theme::kTextSecondary, content, u"note"_s));
    lines->addStretch(1);
    scroll->setWidget(content);
    // The area is 576 pixels wide for 560 of content, so 16 are left beside the text.
    scroll->setFixedWidth(kContentWidth + 16);
    // The content takes its final size before its height is used. A hint of 300 gives a minimum
    // height of 304; one of 600 is capped at 420 and the rest is reached by scrolling.
    content->adjustSize();
    scroll->setMinimumHeight(std::min(content->sizeHint().height() + 4, 420));
    layout->addWidget(scroll, 1);

    QPushButton *load = addDialogButtons(this, layout, u"Загрузить"_s, u"load"_s).action;
    load->setEnabled(!matched.isEmpty());
    connect(load, &QPushButton::clicked, this, &QDialog::accept);
}

// The parse and the file name are taken by value, so the coroutine owns them however long the
// dialog stays open.
QCoro::Task<bool> CardPayDialog::ask(QWidget *screen, CardPayParse parse, QString fileName, int month)
{
    auto *dialog = new CardPayDialog(parse, fileName, month, screen);
    // The dialog deletes itself once closed, so after the wait below only the result code may be
    // used, not the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    co_return result == QDialog::Accepted;
}
