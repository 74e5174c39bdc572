/*
 * Builds the percent dialog and runs it as an awaitable question. The quick buttons only fill the
 * input field; the number is read, limited and stored when Save is pressed, and closing the dialog
 * lets _askPercent hand it to the caller. Cancelling stores nothing, which is how the caller tells
 * it from a saved 0.
 */
#include "procurement/delivery_percent_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/elided_lines.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "shared/popup_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {} // namespace

// m_current is the limited percent that unreadable input falls back to, while the field shows the
// task's own value. A stored 130 is displayed as 130, and saving it untouched gives 100.
DeliveryPercentDialog::DeliveryPercentDialog(const DeskTask &task, QWidget *parent)
    : CardDialog(parent), m_current(int(std::clamp<qint64>(task.deliveryPercent, 0, 100)))
{
    setObjectName(u"percentDialog"_s);
    setMinimumWidth(380);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 16);
    column->setSpacing(10);

    auto *title = new QLabel(task.quilmoNum < 1 ? u"Приход товара"_s
                                                : u"Приход по заявке №"_s + QString::number(task.quilmoNum));
    title->setObjectName(u"title"_s);
    title->setFont(Theme::bodyFont(16, QFont::Bold));
    column->addWidget(title);
    auto *name = new QLabel;
    name->setTextFormat(Qt::PlainText);
    // The width of 336 is the minimum width of 380 less the side margins of 22 each. Plain text
    // format keeps markup in a title from being interpreted.
    name->setText(elidedLines(task.title, name->font(), 336, 3).join(u'\n'));
    setTextColor(name, Theme::kTextSecondary);
    column->addWidget(name);

    auto *inputRow = new QHBoxLayout;
    inputRow->addStretch(1);
    m_input = new QLineEdit(QString::number(task.deliveryPercent));
    m_input->setObjectName(u"percent"_s);
    m_input->setAlignment(Qt::AlignCenter);
    m_input->setFont(Theme::bodyFont(28, QFont::Bold));
    m_input->setFixedWidth(140);
    m_input->setInputMethodHints(Qt::ImhDigitsOnly);
    inputRow->addWidget(m_input);
    auto *suffix = new QLabel(u"%"_s);
    suffix->setFont(Theme::bodyFont(24, QFont::Bold));
    inputRow->addWidget(suffix);
    inputRow->addStretch(1);
    column->addLayout(inputRow);
    auto *hint = new QLabel(u"Сколько товара по счёту физически пришло (0–100)"_s);
    hint->setAlignment(Qt::AlignCenter);
    setTextColor(hint, Theme::kTextSecondary);
    column->addWidget(hint);

    auto *quick = new QHBoxLayout;
    for (int value : {0, 25, 50, 75, 100}) {
        auto *button = new QPushButton(u"%1%"_s.arg(value));
        button->setObjectName(u"quick%1"_s.arg(value));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // take Enter. With this off here and on Cancel, Enter stays with Save.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this,
                [this, value] { m_input->setText(QString::number(value)); });
        quick->addWidget(button);
    }
    column->addLayout(quick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = dialogTextButton(this, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton *save = dialogFilledButton(nullptr, u"Сохранить"_s, Theme::kGreen);
    save->setObjectName(u"save"_s);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &DeliveryPercentDialog::save);
    buttons->addWidget(save);
    column->addLayout(buttons);
    m_input->setFocus();
    // With the old number selected, the first typed digit replaces it.
    m_input->selectAll();
}

// Limits the value as a 64-bit number before narrowing it to int: " 45 " gives 45, "250" gives
// 100, "-3" gives 0. A number too long for 64 bits fails to parse and gives the fallback, not 100.
int DeliveryPercentDialog::_clamp(const QString &text, int fallback)
{
    bool whole = false;
    const qint64 value = text.trimmed().toLongLong(&whole);
    return int(std::clamp<qint64>(whole ? value : fallback, 0, 100));
}

void DeliveryPercentDialog::save()
{
    // Stored before accept(), because closing the dialog is what _askPercent waits for before it
    // reads the result.
    m_result = _clamp(m_input->text(), m_current);
    accept();
}

QCoro::Task<std::optional<int>> _askPercent(QWidget *context, DeskTask task)
{
    // The dialog deletes itself on closing and may also go with its parent, so it is held by a
    // QPointer; if it is gone after the wait, the answer is the same as for a cancel.
    QPointer dialog = new DeliveryPercentDialog(task, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openAsPopup(dialog, context);
    dialog->input()->setFocus();
    co_await DialogClosed(dialog);
    co_return dialog ? dialog->result_() : std::nullopt;
}
