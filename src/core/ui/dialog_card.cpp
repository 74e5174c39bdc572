/*
 * Styles a dialog as a card through a rule bound to its object name, which keeps the border off
 * its child widgets.
 */
#include "core/ui/dialog_card.h"

#include "core/ui/theme.h"

#include <QDialog>

using namespace Qt::StringLiterals;

void styleDialogCard(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(u"dialogCard"_s);
    // The dialog's own rules come last, so they win over the card's at equal specificity.
    dialog->setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"_s.arg(
                              dialog->objectName(), Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)) +
                          dialog->styleSheet());
}
