#include "procurement/desk_dialog_look.h"

#include "core/ui/theme.h"

#include <QDialog>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void setDeskDialogFrame(QDialog *dialog, const QString &objectName)
{
    dialog->setObjectName(objectName);
    dialog->setStyleSheet(u"#%1{background:%2;border:1px solid %3;border-radius:14px;}"_s.arg(
        objectName, Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
}

QLineEdit *deskDialogInput(const QString &placeholder, const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setStyleSheet(u"QLineEdit{background:%1;border:1px solid %2;border-radius:8px;padding:6px 8px;}"
                        u"QLineEdit:focus{border-color:%3;}"_s.arg(Theme::css(Theme::kSurfaceHover),
                                                                   Theme::css(Theme::kBorder),
                                                                   Theme::css(Theme::kAccent)));
    return edit;
}
