/*
 * Builds a modal notice listing the people without planned shifts and turns the way it is closed
 * into a yes or no. The coroutine assembles the dialog, opens it without blocking and suspends
 * until it has closed, so the caller gets its answer after the user has acted. The two buttons do
 * no work of their own: they end the dialog with accept or reject, and that result code is what
 * the coroutine reads.
 */
#include "hr/hr_tab_plan_missing.h"

#include "core/ui/card_dialog.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QCoro::Task<bool> showPlanMissing(QWidget *screen, QStringList missing)
{
    auto *dialog = new CardDialog(screen);
    // The dialog deletes itself on closing, so the code after the wait uses the result code and
    // does not touch this pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"planMissingDialog"_s);
    dialog->setWindowTitle(u"Сначала запланируйте выходы"_s);
    dialog->setModal(true);
    dialog->setFixedWidth(460);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = plainLabel(u"Сначала запланируйте выходы"_s, dialog);
    title->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(title);
    auto *text = plainLabel(
        u"На этом участке табель без заполненных запланированных выходов не принимается!"_s, dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(plainLabel(u"Выходы не проставлены:"_s, dialog));

    auto *list = new QWidget;
    auto *lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    for (const QString &name : missing) {
        auto *line = plainLabel(u"·  "_s + name, list);
        setTextColor(line, Theme::kRust);
        lines->addWidget(line);
    }
    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(u"missing"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    // A long list scrolls inside 220 pixels instead of pushing the buttons off the screen.
    scroll->setMaximumHeight(220);
    layout->addWidget(scroll);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = dialogTextButton(dialog, u"Закрыть"_s, Theme::kTextSecondary, QFont::Normal);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(close);
    auto *plan = dialogTextButton(dialog, u"Запланировать выходы"_s, Theme::kAccent, QFont::Bold);
    plan->setObjectName(u"openPlan"_s);
    QObject::connect(plan, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(plan);
    layout->addLayout(buttons);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    // Escape and the window's close button reject a QDialog too, so they count as a no.
    co_return result == QDialog::Accepted;
}
