/*
 * Gives small dialogs a single-line input styled from the theme's colours, with an accent border
 * on focus.
 */
#include "procurement/desk_dialog_look.h"

#include "core/ui/theme.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

QLineEdit *deskDialogInput(const QString &placeholder, const QString &objectName)
{
    // Created without a parent, so the caller owns the field until it is placed in a widget's
    // layout.
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setStyleSheet(u"QLineEdit{background:%1;border:1px solid %2;border-radius:8px;padding:6px 8px;}"
                        u"QLineEdit:focus{border-color:%3;}"_s.arg(Theme::css(Theme::kSurfaceHover),
                                                                   Theme::css(Theme::kBorder),
                                                                   Theme::css(Theme::kAccent)));
    return edit;
}
