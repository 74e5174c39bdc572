/*
 * Shows what the terminal recorded for one person on one day in a modal card: arrival and
 * departure, hours, a warning if the day carries one, and a closing note. A single function builds
 * the card top to bottom from the record it is given, opens it and hands it back; nothing is
 * written to the sheet.
 */
#include "hr/hr_tab_skud_dialog.h"

#include "core/ui/card_dialog.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_tab_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QDialog *openSkudDayInfo(QWidget *parent, const QString &fio, const HrSkudDay &day)
{
    auto *dialog = new CardDialog(parent);
    // The dialog deletes itself once closed, so a caller that keeps the returned pointer must not
    // use it after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"skudDayDialog"_s);
    const QString title = u"Отметки: "_s + fio;
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    dialog->setMinimumWidth(400);
    auto *layout = new QVBoxLayout(dialog);
    auto *titleLabel = plainLabel(title, dialog);
    titleLabel->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(titleLabel);
    const QString missing = u"не отмечен"_s;
    // An empty time reads as not marked, and night hours appear only above zero: with night 0 the
    // third line ends after the day hours.
    QStringList lines{u"Приход: "_s + (day.in.isEmpty() ? missing : day.in),
                      u"Уход: "_s + (day.out.isEmpty() ? missing : day.out),
                      u"Дневных: "_s + HrTabDay::showHours(day.day) +
                          (day.night > 0 ? u",  ночных: "_s + HrTabDay::showHours(day.night) : QString())};
    for (const QString &line : lines)
        layout->addWidget(plainLabel(line, dialog));
    if (!day.warn.isEmpty()) {
        // Only the first letter is raised, because the warning opens the sentence here; the rest
        // stays as it came.
        auto *warn = plainLabel(
            day.warn.left(1).toUpper() + day.warn.mid(1) + u" — часы за этот день не посчитаны."_s, dialog);
        warn->setObjectName(u"warn"_s);
        warn->setWordWrap(true);
        setTextColor(warn, Theme::kAccent);
        layout->addWidget(warn);
    }
    layout->addWidget(hrTabNote(
        u"Это данные терминала. В расчёт зарплаты они не идут: часы в табеле ставит табельщик."_s, dialog));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = dialogTextButton(dialog, u"Закрыть"_s, Theme::kTextSecondary, QFont::Normal);
    close->setObjectName(u"close"_s);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Unlike exec(), open() starts no nested event loop, so the pointer is returned while the card
    // is still on screen.
    dialog->open();
    return dialog;
}
