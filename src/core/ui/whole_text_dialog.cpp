/*
 * Opens the dialog and returns at once, without waiting for it to be closed. The text box takes
 * the spare room and the button row stays at the bottom right.
 */
#include "core/ui/whole_text_dialog.h"

#include "core/ui/card_dialog.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kTextBox{640, 420};
constexpr QMargins kCardMargins{20, 20, 20, 16};

} // namespace

void showWholeText(QWidget *over, const QString &text)
{
    auto *dialog = new CardDialog(over);
    dialog->setObjectName(u"wholeTextDialog"_s);
    // Nothing here keeps the pointer once the function returns: the dialog frees itself, with its
    // children, when it is closed or accepted.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(kCardMargins);
    auto *box = new QPlainTextEdit(dialog);
    box->setObjectName(u"wholeText"_s);
    box->setReadOnly(true);
    box->setPlainText(text);
    box->setMinimumSize(kTextBox);
    column->addWidget(box, 1);
    auto *foot = new QHBoxLayout;
    foot->addStretch(1);
    QPushButton *close = dialogFilledButton(dialog, u"Закрыть"_s, Theme::kAccent);
    close->setObjectName(u"close"_s);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    foot->addWidget(close);
    column->addLayout(foot);
    dialog->open();
    // Focus goes to the text rather than the button, so the keys that scroll work straight away.
    box->setFocus();
}
