/*
 * Builds one modal card for questions and notices and lets a coroutine wait until it is closed.
 * Both kinds of question run through the same helper, which opens the dialog, places the focus and
 * turns the result code into a bool; they differ only in which button gets the focus. A notice
 * uses the same card without a declining button and drops the result. Each call makes its own
 * dialog, which deletes itself on closing.
 */
#include "core/ui/ask_question.h"

#include "core/ui/card_dialog.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kCornerRadius = 14.0;
constexpr auto kWidth = 420;

class QuestionDialog : public CardDialog
{
public:
    QuestionDialog(QWidget *parent, const QString &title, const QString &body, const QString &confirmLabel,
                   const QString &cancelLabel, const QColor &titleColor = Theme::kText)
        : CardDialog(parent, {.radius = kCornerRadius})
    {
        setObjectName(u"question"_s);
        setModal(true);
        setFixedWidth(kWidth);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 22, 16, 12);
        layout->setSpacing(12);

        auto *titleLabel = plainLabel(title, this);
        titleLabel->setObjectName(u"title"_s);
        titleLabel->setFont(Theme::bodyFont(17, QFont::Bold));
        titleLabel->setWordWrap(true);
        setTextColor(titleLabel, titleColor);
        layout->addWidget(titleLabel);

        // Rich text only for the line height; the body itself is escaped and its line breaks kept.
        auto *bodyLabel = new QLabel(this);
        bodyLabel->setObjectName(u"body"_s);
        bodyLabel->setTextFormat(Qt::RichText);
        // Escaping comes before the line breaks are replaced, or the inserted tags would be
        // escaped too: "a<b", a break and "c" become "a&lt;b<br>c".
        bodyLabel->setText(u"<div style=\"line-height: 145%;\">%1</div>"_s.arg(
            body.toHtmlEscaped().replace(u'\n', u"<br>"_s)));
        bodyLabel->setWordWrap(true);
        bodyLabel->setFont(Theme::bodyFont(14));
        setTextColor(bodyLabel, Theme::kTextSecondary);
        // The label's own text is now markup, so the body as it was passed in is kept beside it.
        bodyLabel->setProperty("plainText", body);
        layout->addWidget(bodyLabel);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        // An empty label leaves the button out and m_cancel null, which is how a notice gets its
        // single button.
        if (!cancelLabel.isEmpty()) {
            m_cancel = dialogTextButton(this, cancelLabel, Theme::kTextSecondary, QFont::Normal);
            m_cancel->setObjectName(u"cancel"_s);
            connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
            buttons->addWidget(m_cancel);
        }
        m_confirm = dialogTextButton(this, confirmLabel, Theme::kSalmon, QFont::Bold);
        m_confirm->setObjectName(u"confirm"_s);
        connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(m_confirm);
        layout->addLayout(buttons);
    }

    // The button Enter answers with as the question opens: the declining one where the step deletes or wipes.
    void focusAnswer(bool declining) { (declining && m_cancel ? m_cancel : m_confirm)->setFocus(); }

private:
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

// The strings are taken by value, so the coroutine's frame owns them and no caller's temporary has
// to outlive the wait.
QCoro::Task<bool> ask(QWidget *screen, QString title, QString text, QString confirmLabel, QString cancelLabel,
                      bool declining)
{
    // Guarded, because the dialog is destroyed on closing while this coroutine still holds the
    // pointer.
    QPointer<QuestionDialog> dialog =
        new QuestionDialog(screen ? screen->window() : nullptr, title, text, confirmLabel, cancelLabel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // After open(): showing the card places a first focus of its own when none is set, and this
    // call then moves it to the intended answer.
    dialog->focusAnswer(declining);
    const int result = co_await DialogClosed(dialog);
    // Only the confirming button accepts; the declining one and Escape reject, which gives false.
    co_return result == QDialog::Accepted;
}

} // namespace

QCoro::Task<bool> askQuestion(QWidget *screen, QString title, QString text, QString confirmLabel,
                              QString cancelLabel)
{
    co_return co_await ask(screen, title, text, confirmLabel, cancelLabel, false);
}

QCoro::Task<bool> askBeforeWiping(QWidget *screen, QString title, QString text, QString confirmLabel,
                                  QString cancelLabel)
{
    co_return co_await ask(screen, title, text, confirmLabel, cancelLabel, true);
}

QCoro::Task<> tellNotice(QWidget *screen, QString title, QString text, QString buttonLabel, QColor titleColor)
{
    // The empty cancel label leaves one button, so the focus can only go to that one.
    QPointer<QuestionDialog> dialog = new QuestionDialog(screen ? screen->window() : nullptr, title, text,
                                                         buttonLabel, QString(), titleColor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->focusAnswer(false);
    co_await DialogClosed(dialog);
}
