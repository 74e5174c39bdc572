/*
 * Builds a modal dialog with one text field and lets it be accepted only with a long enough
 * reason. ask() is the whole path for a screen: it creates the dialog, opens it, waits for it to
 * close and hands back the reason or nothing. The dialog then deletes itself.
 */
#include "hr/reason_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/kept_room.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 460;

} // namespace

ReasonDialog::ReasonDialog(Options options, QWidget *parent)
    : CardDialog(parent), m_options(std::move(options))
{
    setObjectName(u"reasonDialog"_s);
    // Read from m_options here and below: the parameter was moved from in the initializer list.
    setWindowTitle(m_options.title);
    setModal(true);
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    auto *titleLabel = plainLabel(m_options.title, this);
    titleLabel->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(titleLabel);
    auto *textLabel = plainLabel(m_options.text, this);
    textLabel->setWordWrap(true);
    setTextColor(textLabel, Theme::kTextSecondary);
    layout->addWidget(textLabel);
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(u"reason"_s);
    m_field->setPlaceholderText(m_options.hint);
    // At least one line high even when the options give 0 or less. With a line spacing of 16, the
    // default three lines make 3 * 16 + 14 = 62 pixels.
    m_field->setFixedHeight(m_field->fontMetrics().lineSpacing() * std::max(1, m_options.lines) + 14);
    layout->addWidget(m_field);
    // The refusal stands in its room from the start, hidden: showing it must not push the buttons from
    // under the pointer.
    m_message = plainLabel(m_options.shortMessage, this);
    m_message->setObjectName(u"message"_s);
    m_message->setWordWrap(true);
    setTextColor(m_message, m_options.shortColor);
    keepRoomWhileHidden(m_message, !m_options.shortMessage.isEmpty());
    m_message->hide();
    layout->addWidget(m_message);
    QPushButton *ok = addDialogButtons(this, layout, m_options.confirmLabel, u"confirm"_s).action;
    connect(ok, &QPushButton::clicked, this, &ReasonDialog::confirm);
    m_field->setFocus();
}

QString ReasonDialog::reason() const
{
    return m_field->toPlainText().trimmed();
}

QString ReasonDialog::message() const
{
    // isHidden() looks at the label's own flag, so the answer holds even while the dialog itself
    // is not on screen; isVisible() would be false then.
    return m_message->isHidden() ? QString() : m_message->text();
}

void ReasonDialog::confirm()
{
    if (reason().size() >= kShortest) {
        accept();
        return;
    }
    // Without a message the label stays hidden, as no room was kept for it.
    m_message->setVisible(!m_options.shortMessage.isEmpty());
    // Back where the reason is typed, not on the button that refused it.
    m_field->setFocus();
}

QCoro::Task<std::optional<QString>> ReasonDialog::ask(QWidget *screen, Options options)
{
    auto *dialog = new ReasonDialog(std::move(options), screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, and the wait is the co_await below. The guard turns null if the
    // screen is destroyed meanwhile and takes the dialog, its child, along.
    dialog->open();
    QPointer<ReasonDialog> guard(dialog);
    const int result = co_await DialogClosed(dialog);
    // Deleted on close only later: DialogClosed resumes on finished(), while the field can still be read.
    if (result != QDialog::Accepted || !guard)
        co_return std::nullopt;
    co_return guard->reason();
}
