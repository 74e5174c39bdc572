/*
 * Builds ready-styled inputs, buttons, notes and a progress bar from the theme, so that screens
 * share one look. The caller gets each widget under the parent it named, and places and connects
 * it itself. The input and the add button share kInputHeight, so they line up in one row.
 * listRowWidth instead measures how wide a list item may be painted.
 */
#include "shared/admin_controls.h"

#include "core/ui/busy_bar.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "shared/admin_icons.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kInputHeight = 38;
constexpr int kProgressWidth = 160;
} // namespace

QLineEdit *adminInput(const QString &hint, int width, QWidget *parent)
{
    auto *input = new QLineEdit(parent);
    input->setPlaceholderText(hint);
    input->setFixedHeight(kInputHeight);
    // A width of 0 or less leaves the field free to stretch with its layout.
    if (width > 0)
        input->setFixedWidth(width);
    input->setStyleSheet(u"QLineEdit{background:%1;border:1px solid %2;border-radius:8px;padding:0 10px;"
                         "color:%3;} QLineEdit:focus{border-color:%4;}"_s.arg(
                             Theme::css(Theme::kSurface), Theme::css(Theme::kBorder),
                             Theme::css(Theme::kText), Theme::css(Theme::kAccent)));
    return input;
}

QLineEdit *adminSearchInput(const QString &hint, int width, QWidget *parent)
{
    QLineEdit *input = adminInput(hint, width, parent);
    input->addAction(adminIcon(AdminIcon::Search, Theme::kTextSecondary), QLineEdit::LeadingPosition);
    return input;
}

QPushButton *adminAddButton(QWidget *parent)
{
    auto *button = new QPushButton(adminIcon(AdminIcon::Plus, Qt::white), u"Добавить"_s, parent);
    button->setFixedHeight(kInputHeight);
    button->setCursor(Qt::PointingHandCursor);
    // In a dialog Enter could otherwise press this button while the user is typing in a field.
    button->setAutoDefault(false);
    button->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:0 "
        u"16px;font-weight:bold;}"
        " QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    return button;
}

QLabel *adminNote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this a text that looks like HTML would be rendered as markup instead of shown as
    // written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(12));
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

QProgressBar *adminProgress(QWidget *parent)
{
    return busyBar(kProgressWidth, parent);
}

int listRowWidth(const QStyleOptionViewItem &option)
{
    // option.widget may be null or some other widget; the cast then gives null and the item's own
    // rectangle decides. With a view, the width is that of the visible area, which leaves out a
    // vertical scroll bar.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view ? view->viewport()->width() : option.rect.width();
}

QToolButton *adminRefreshButton(const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(u"refresh"_s);
    button->setIcon(adminIcon(AdminIcon::Refresh, Theme::kText, 20));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
