#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

// The dialog a screen opened and is waiting on, found among the visible top-level windows.
template <typename Dialog = QDialog> Dialog *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Clicks the dialog's button with that text; false when it has none.
inline bool pressDialogButton(QDialog *dialog, const QString &text)
{
    for (auto *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible()) {
            button->click();
            return true;
        }
    }
    return false;
}

// The question's title and its text as the user reads them, joined by a line break.
inline QString questionText(QDialog *dialog)
{
    const auto *title = dialog->findChild<QLabel *>(QStringLiteral("title"));
    const auto *body = dialog->findChild<QLabel *>(QStringLiteral("body"));
    return (title ? title->text() : QString()) + u'\n' +
           (body ? body->property("plainText").toString() : QString());
}
