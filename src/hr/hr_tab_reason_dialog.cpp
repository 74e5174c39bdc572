/*
 * Asks the user for a written reason in a modal dialog and hands it back as trimmed text, or as
 * nothing when the dialog was not confirmed. The length check sits in the confirm button's
 * handler, so a dialog that ends as accepted has already passed it. The coroutine suspends while
 * the dialog is open and reads the field after it closes.
 */
#include "hr/hr_tab_reason_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 460;
// Counted after trimming: " ok " has two characters and is refused.
constexpr int kShortest = 3;

} // namespace

QCoro::Task<std::optional<QString>> askTabReason(QWidget *screen, QString hint, QString text, QString title)
{
    auto *dialog = new QDialog(screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"reasonDialog"_s);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    dialog->setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(dialog);
    auto *titleLabel = plainLabel(title, dialog);
    titleLabel->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(titleLabel);
    auto *textLabel = plainLabel(text, dialog);
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(u"color: %1;"_s.arg(Theme::css(Theme::kTextSecondary)));
    layout->addWidget(textLabel);
    auto *field = new QPlainTextEdit(dialog);
    field->setObjectName(u"reason"_s);
    field->setPlaceholderText(hint);
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 14);
    layout->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = dialogTextButton(dialog, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    auto *confirm = dialogTextButton(dialog, u"Подтвердить"_s, Theme::kAccent, QFont::Bold);
    confirm->setObjectName(u"confirm"_s);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Not wired straight to accept: a reason that is too short leaves the dialog open with its
    // text intact.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, field] {
        if (field->toPlainText().trimmed().size() >= kShortest)
            dialog->accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    field->setFocus();
    dialog->open();

    // The dialog deletes itself on closing and takes the field with it, so a guarded pointer tells
    // whether the text can still be read when the coroutine resumes.
    QPointer<QPlainTextEdit> reason(field);
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted || !reason)
        co_return std::nullopt;
    co_return reason->toPlainText().trimmed();
}
