/*
 * Builds the text and filled buttons of dialogs, and the row of two that closes a form.
 * addDialogButtons makes both of its buttons with dialogTextButton, connects only the cancelling
 * one, and returns the pair so that the caller can connect the action.
 */
#include "core/ui/dialog_text_button.h"

#include "core/ui/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

QPushButton *dialogTextButton(QWidget *parent, const QString &text, const QColor &color, QFont::Weight weight)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    // A push button inside a dialog is auto-default unless told otherwise: with the focus it would
    // take over as the default button, and Enter would no longer reach the one chosen with
    // setDefault.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::bodyFont(14, weight));
    // Focus shares the hover ground, so a borderless button reached with Tab still stands out. The
    // disabled rule stands last, as the later of two equally specific rules wins.
    button->setStyleSheet(
        u"QPushButton { color: %1; background: transparent; border: none; padding: 8px 14px;"
        " border-radius: 8px; } QPushButton:hover, QPushButton:focus { background: %2; }"
        " QPushButton:disabled { color: %3; background: transparent; }"_s.arg(
            Theme::css(color), Theme::css(Theme::kSurfaceHover), Theme::css(Theme::kBorder.lighter(150))));
    return button;
}

QPushButton *dialogFilledButton(QWidget *parent, const QString &text, const QColor &ground)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:8px 16px;"
        u"font-weight:bold;}QPushButton:disabled{background:%2;}"_s.arg(Theme::css(ground),
                                                                        Theme::css(Theme::kBorder)));
    return button;
}

DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *layout, const QString &actionText,
                               const QString &actionName)
{
    auto *row = new QHBoxLayout;
    // The stretch takes the spare width and so pushes both buttons to the right end.
    row->addStretch(1);
    QPushButton *cancel = dialogTextButton(dialog, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    cancel->setObjectName(u"cancel"_s);
    QPushButton *action = dialogTextButton(dialog, actionText, Theme::kAccent, QFont::Bold);
    action->setObjectName(actionName);
    // The form's own action: Enter presses it from any field or chip of the form.
    action->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    row->addWidget(action);
    layout->addLayout(row);
    // Both buttons are children of the dialog, so these pointers are good only while it lives.
    return {cancel, action};
}
