/*
 * Builds the dialog's frame in the constructor, lets the caller fill it through content(),
 * addText() and addButton(), then opens it with run() and waits for the result. The dialog deletes
 * itself on closing, so it must be created on the heap, and pointers to it, its labels and its
 * buttons must not be used after run() completes.
 */
#include "finance/cash_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/popup_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CashDialog::CashDialog(QWidget *context, int width, const QString &title)
    : CardDialog(context ? context->window() : nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedWidth(width);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 16, 12);
    outer->setSpacing(12);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(u"title"_s);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(Theme::bodyFont(17, QFont::Bold));
    setTextColor(titleLabel, Theme::kText);
    outer->addWidget(titleLabel);
    m_content = new QVBoxLayout;
    m_content->setSpacing(8);
    // The 8 px at the right add to the outer 16 to match the 24 at the left; the button row lacks
    // them and ends 16 px from the edge.
    m_content->setContentsMargins(0, 0, 8, 0);
    outer->addLayout(m_content, 1);
    m_buttons = new QHBoxLayout;
    // This leading stretch pushes the buttons to the right, in the order they were added.
    m_buttons->addStretch();
    outer->addLayout(m_buttons);
}

QLabel *CashDialog::addText(const QString &text, const QColor &color, int pixelSize, bool bold)
{
    auto *label = plainLabel(text, this);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(pixelSize, bold ? QFont::Bold : QFont::Normal));
    setTextColor(label, color);
    m_content->addWidget(label);
    return label;
}

QPushButton *CashDialog::addButton(const QString &text, const QColor &color, bool bold)
{
    auto *button = dialogTextButton(this, text, color, bold ? QFont::Bold : QFont::Normal);
    // The bold button is the dialog's own action, which Enter presses.
    button->setDefault(bold);
    m_buttons->addWidget(button);
    return button;
}

QCoro::Task<int> CashDialog::run(CashDialog *dialog, bool popup)
{
    QPointer<QDialog> guard = dialog;
    if (popup) {
        openAsPopup(dialog, dialog->parentWidget());
        dialog->setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // open() returns at once, so the result comes from the wait below.
        dialog->open();
    }
    co_return co_await DialogClosed(guard);
}
