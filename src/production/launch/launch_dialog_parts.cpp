/*
 * Builds the widgets the launch dialogs have in common and puts the scroll column and the footer
 * into the caller's outer layout. The column goes in with stretch 1 and the footer with none, so a
 * dialog that adds them in that order keeps its buttons below the content while the content takes
 * the spare height. The pointers handed back are for filling and wiring; Qt parents own the
 * widgets.
 */
#include "production/launch/launch_dialog_parts.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVBoxLayout *launchScrollColumn(QVBoxLayout *outer, QWidget *dialog, const QString &contentName,
                                const QMargins &margins)
{
    auto *scroll = new QScrollArea(dialog);
    // Without this the content would keep its own size, and with the horizontal bar off there
    // would be no bar to reach a part wider than the view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setObjectName(contentName);
    // The card's own surface shows through, its rounded border included.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    // Called once the layout is installed, as QScrollArea expects; it also makes the scroll area
    // the owner of content.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return column;
}

QPushButton *launchPrimaryButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setMinimumHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:8px;"
        "padding:0 16px;font-weight:bold;}QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    return button;
}

LaunchFooter addLaunchFooter(QVBoxLayout *outer, QDialog *dialog, const QColor &noteColor,
                             const QString &noteName, const QString &primaryText, const QString &primaryName)
{
    LaunchFooter footer;
    auto *row = new QHBoxLayout;
    row->setContentsMargins(22, 0, 22, 0);
    footer.note = styledLabel(QString(), noteColor, 12, false, dialog, noteName);
    footer.note->setWordWrap(true);
    // The stretch gives the note all spare width, which holds both buttons at the right edge even
    // while the note is empty.
    row->addWidget(footer.note, 1);
    auto *cancel = dialogTextButton(dialog, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    cancel->setObjectName(u"cancel"_s);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    footer.primary = launchPrimaryButton(primaryText, dialog);
    footer.primary->setObjectName(primaryName);
    // Enter in the dialog presses this button unless another auto-default button has the focus.
    // Its click is left for the caller to connect; only cancel is wired here.
    footer.primary->setDefault(true);
    row->addWidget(footer.primary);
    outer->addLayout(row);
    return footer;
}
