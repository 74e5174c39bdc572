/*
 * Asks the questions that come before a payment move: a plain confirmation, a reason or a number.
 * Each of the three coroutines builds a MoveDialog, fills it from top to bottom, opens it over the
 * screen and waits until it is closed, then turns the dialog's result into its own answer. The
 * dialog deletes itself on closing, so typed text is copied to a shared string while the dialog is
 * being accepted and read from there after the wait.
 */
#include "procurement/supply_move_dialogs.h"

#include "core/ui/card_dialog.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/kept_room.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/popup_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 420;
constexpr int kReasonLines = 3;

// The common frame of the three dialogs: a fixed width, a bold title and a column filled in call
// order. Lines and fields go in first and addButtons comes last, since whatever is added later
// lands under the buttons.
class MoveDialog : public CardDialog
{
public:
    MoveDialog(QWidget *parent, const QString &title) : CardDialog(parent)
    {
        setObjectName(u"moveDialog"_s);
        setAttribute(Qt::WA_DeleteOnClose);
        setFixedWidth(kWidth);
        column = new QVBoxLayout(this);
        column->setContentsMargins(24, 22, 16, 12);
        column->setSpacing(12);
        auto *caption = plainLabel(title, this);
        caption->setObjectName(u"dialogTitle"_s);
        caption->setFont(Theme::bodyFont(17, QFont::Bold));
        caption->setWordWrap(true);
        column->addWidget(caption);
    }

    void addLine(const QString &text)
    {
        auto *line = plainLabel(text, this);
        line->setObjectName(u"dialogLine"_s);
        line->setWordWrap(true);
        setTextColor(line, Theme::kTextSecondary);
        column->addWidget(line);
    }

    // Wires "Отмена" and returns the confirming button unconnected, because its click differs:
    // confirm and order accept at once, reason checks the text first.
    QPushButton *addButtons(const QString &confirmLabel, const QColor &color)
    {
        auto *row = new QHBoxLayout;
        row->addStretch();
        auto *cancel = dialogTextButton(this, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
        cancel->setObjectName(u"cancelButton"_s);
        auto *confirm = dialogTextButton(this, confirmLabel, color, QFont::Bold);
        confirm->setObjectName(u"confirmButton"_s);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(cancel);
        row->addWidget(confirm);
        column->addLayout(row);
        return confirm;
    }

    // Open to the functions below, which put their input fields here above the buttons.
    QVBoxLayout *column;
};

} // namespace

namespace SupplyMoveDialogs {

// The parameters come by value, as the coroutine must own them while it waits.
QCoro::Task<bool> confirm(QWidget *screen, QString title, QString line, QString confirmLabel)
{
    QPointer dialog = new MoveDialog(screen, title);
    dialog->addLine(line);
    QPushButton *button = dialog->addButtons(confirmLabel, Theme::kGreen);
    // The move is the question's answer: Enter gives it, and the focus stands on it to show so.
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    openAsPopup(dialog, screen);
    button->setFocus();
    // The event loop keeps running during this wait, so the caller's own object may be gone
    // afterwards and callers have to check it.
    const int result = co_await DialogClosed(dialog);
    co_return result == QDialog::Accepted;
}

// The button does not accept the dialog directly: its handler looks at the text first and can keep
// the dialog open for another try. The result keeps two outcomes apart: nullopt is a cancel, an
// empty string is an allowed empty reason.
QCoro::Task<std::optional<QString>> reason(QWidget *screen, ReasonAsk ask)
{
    QPointer dialog = new MoveDialog(screen, ask.title);
    dialog->addLine(ask.line);
    auto *field = new QPlainTextEdit(dialog);
    field->setObjectName(u"reasonField"_s);
    field->setPlaceholderText(ask.hint);
    // Tab moves on to the next control instead of typing a tab character.
    field->setTabChangesFocus(true);
    const QFontMetrics metrics(field->font());
    // Three line heights plus 16 pixels: a line spacing of 18 gives 18 * 3 + 16 = 70.
    field->setFixedHeight(metrics.lineSpacing() * kReasonLines + 16);
    auto *error = new QLabel(u"Причина не может быть пустой"_s, dialog);
    error->setObjectName(u"reasonError"_s);
    error->setFont(Theme::bodyFont(12));
    setTextColor(error, Theme::kAccent);
    // Where it can show, the error line keeps its room while hidden: showing it must not push "Вернуть" from
    // under the pointer.
    keepRoomWhileHidden(error, !ask.emptyAllowed);
    error->hide();
    dialog->column->addWidget(field);
    dialog->column->addWidget(error);
    QPushButton *button = dialog->addButtons(u"Вернуть"_s, Theme::kAccent);
    button->setDefault(true);
    // Shared by the click handler and this coroutine: the field may be gone with the dialog when
    // the wait ends, while the string lives on.
    auto text = std::make_shared<QString>();
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog = dialog.data(), field, error, text, ask] {
                         // Trimming comes before the test, so a reason of spaces or line breaks
                         // alone counts as empty.
                         const QString trimmed = field->toPlainText().trimmed();
                         if (trimmed.isEmpty() && !ask.emptyAllowed) {
                             error->show();
                             // Back where the reason is typed, not on the button that refused it.
                             field->setFocus();
                             return;
                         }
                         *text = trimmed;
                         dialog->accept();
                     });
    openAsPopup(dialog, screen);
    field->setFocus();
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *text;
}

// The number is checked after the dialog has closed, so wrong text ends the question just as a
// cancel does, without a second try.
QCoro::Task<std::optional<qint64>> order(QWidget *screen, QString title)
{
    QPointer dialog = new MoveDialog(screen, title);
    auto *field = new QLineEdit(dialog);
    field->setObjectName(u"orderField"_s);
    field->setPlaceholderText(u"Введите число"_s);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    dialog->column->addWidget(field);
    QPushButton *button = dialog->addButtons(u"Применить"_s, Theme::kAccent);
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    openAsPopup(dialog, screen);
    field->setFocus();
    auto typed = std::make_shared<QString>();
    // The field still exists when accepted is emitted, so its text can be read here. The
    // connection has to be in place before the wait below.
    QObject::connect(dialog, &QDialog::accepted, field, [field, typed] { *typed = field->text(); });
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    bool ok = false;
    // " 42 " gives 42, and "0" and "-3" pass too; "4,5", "abc" and an empty field leave ok false.
    const qint64 value = typed->trimmed().toLongLong(&ok);
    if (!ok)
        co_return std::nullopt;
    co_return value;
}

} // namespace SupplyMoveDialogs
