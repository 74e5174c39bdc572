/*
 * Shows the dialogs of a price row: one asks for a new price, the other lists the earlier changes.
 * Both build a CashDialog, add their content and buttons, then suspend on CashDialog::run() until
 * it closes. Neither talks to the server: the history comes in already read, and a typed price
 * goes back to the caller to be saved. The section decides the wording throughout, with "sheet"
 * priced per kilogram and anything else per piece.
 */
#include "finance/price_dialogs.h"

#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "finance/cash_dialog.h"
#include "finance/cost_format.h"
#include "finance/price_rows.h"
#include "shared/money.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString perUnit(double price, const QString &section)
{
    return rubFull(price) + u'/' + priceUnit(section);
}

} // namespace

QCoro::Task<std::optional<double>> askPrice(QWidget *context, PriceItem item, QString section)
{
    // A QPointer becomes null if the dialog is destroyed during the wait below, for example
    // together with its parent.
    QPointer<CashDialog> dialog = new CashDialog(context, 420, priceTitle(item, section));
    dialog->setObjectName(u"priceDialog"_s);
    dialog->addText(section == u"sheet" ? u"Цена, ₽ за килограмм"_s
                                        : u"Цена, ₽ за штуку"_s,
                    Theme::kTextSecondary, 12, true);
    // QString::number always writes a dot, hence the replacement: 97.15 is shown as "97,15". A
    // negative price, which like 0 means not set, is shown as "0,00".
    auto *price =
        new QLineEdit(QString::number(std::max(0.0, item.price), 'f', 2).replace(u'.', u','), dialog);
    price->setObjectName(u"price"_s);
    price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    dialog->content()->addWidget(price);
    auto *cancel = dialog->addButton(u"Отмена"_s, Theme::kTextSecondary, false);
    auto *save = dialog->addButton(u"Сохранить"_s, Theme::kAccent, true);
    save->setObjectName(u"save"_s);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    price->setFocus();
    // With the old price selected, the first key typed replaces it.
    price->selectAll();
    const int result = co_await CashDialog::run(dialog, false);
    // Checked before price->text() is read, because the field is a child of the dialog and goes
    // with it.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    // The rule of every typed sum: whole kopecks, at least one. "0,004" is no price rather than a price shown
    // as 0,00 and counted as set, and "97,145" is saved as the 97,15 the list then shows.
    co_return CostFormat::roubles(typedSum(price->text()).value_or(0));
}

QString priceDeleteText(const PriceItem &item, const QString &section)
{
    // Only sheet metal is identified by a pair, so only its text names the thickness.
    if (section == u"sheet")
        return item.material + u", "_s + item.thickness + u" мм — "_s + rubFull(item.price) +
               u"/кг.\nПлановая себестоимость по этой паре считаться перестанет."_s;
    return item.material + u" — "_s + rubFull(item.price) +
           u"/шт.\nПлановая себестоимость по этой позиции считаться перестанет."_s;
}

QString _dateTime(qint64 ms)
{
    // 0 is the default of PriceHistoryItem::ts; without this check it would appear as a date in
    // 1970.
    if (ms < 1)
        return u"—"_s;
    // In this format MM is the month and mm the minutes.
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(u"dd.MM.yyyy  HH:mm"_s);
}

QCoro::Task<> showPriceHistory(QWidget *context, PriceItem item, QString section,
                               std::optional<QList<PriceHistoryItem>> history)
{
    QPointer<CashDialog> dialog = new CashDialog(context, 620, priceTitle(item, section));
    dialog->setObjectName(u"historyDialog"_s);
    // A failed read and an empty history stay apart: the first is shown as an error, the second
    // says the price has not been changed yet.
    if (!history) {
        dialog->addText(u"Не удалось загрузить историю."_s, Theme::kAccent)->setObjectName(u"historyEmpty"_s);
    } else if (history->isEmpty()) {
        dialog->addText(u"Цену ещё не меняли."_s, Theme::kTextSecondary)->setObjectName(u"historyEmpty"_s);
    } else {
        dialog->addText(u"ИЗМЕНЕНИЯ ЦЕНЫ"_s, Theme::kTextSecondary, 11, true);
        QScrollArea *scroll = verticalScroll(dialog);
        auto *list = new QWidget;
        list->setObjectName(u"historyList"_s);
        auto *lines = new QVBoxLayout(list);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        for (const PriceHistoryItem &entry : std::as_const(*history)) {
            auto *line = new QWidget(list);
            line->setObjectName(u"historyLine"_s);
            // The name selector limits the border to the line itself; a bare rule would pass on to
            // the labels inside it.
            line->setStyleSheet(
                u"#historyLine { border-bottom: 1px solid %1; }"_s.arg(Theme::css(Theme::kBorder)));
            // Makes the plain QWidget draw the border given by its style sheet.
            line->setAttribute(Qt::WA_StyledBackground);
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 6, 0, 6);
            QLabel *when =
                styledLabel(_dateTime(entry.ts), Theme::kTextSecondary, 12, false, line, u"when"_s);
            // The same width in every line keeps the prices after it in one column.
            when->setFixedWidth(130);
            row->addWidget(when);
            // An old price of 0 or less means none was set, so the change reads as a first
            // setting. From 0 to 97.15 shows "задана" and one price; from 90 to 97.15 shows both
            // with an arrow.
            if (entry.oldPrice > 0) {
                row->addWidget(styledLabel(perUnit(entry.oldPrice, section) + u" → "_s, Theme::kText, 13,
                                           false, line, u"old"_s));
                // Only a rise is accented; a lower or equal price keeps the text colour.
                const QColor rise = entry.newPrice > entry.oldPrice ? Theme::kAccent : Theme::kText;
                row->addWidget(styledLabel(perUnit(entry.newPrice, section), rise, 13, true, line, u"new"_s));
            } else {
                row->addWidget(styledLabel(u"задана "_s + perUnit(entry.newPrice, section), Theme::kText, 13,
                                           false, line, u"new"_s));
            }
            // Takes the width left in the line and is shortened when the name and source do not
            // fit.
            auto *who = new ElidedLabel((entry.authorName.isEmpty() ? u"—"_s : entry.authorName) + u" · "_s +
                                            entry.sourceLabel(),
                                        line);
            who->setObjectName(u"who"_s);
            who->setFont(Theme::bodyFont(12));
            setTextColor(who, Theme::kTextSecondary);
            who->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(who, 1);
            lines->addWidget(line);
        }
        // Keeps a few lines together at the top instead of spreading them over the height.
        lines->addStretch();
        // The scroll area takes ownership of the list here. The list already has its layout by
        // now, which QScrollArea needs in order to show it.
        scroll->setWidget(list);
        // Allows 34 pixels a line plus 8, up to 360: three changes ask for 110, while eleven would
        // need 382 and get 360 with scrolling.
        scroll->setMinimumHeight(std::min(360, int(history->size()) * 34 + 8));
        scroll->setMaximumHeight(360);
        dialog->content()->addWidget(scroll);
    }
    auto *close = dialog->addButton(u"Закрыть"_s, Theme::kText, true);
    close->setObjectName(u"close"_s);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    // The outcome is not used, as every way of closing this dialog means the same.
    co_await CashDialog::run(dialog, false);
}
