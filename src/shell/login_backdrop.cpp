/*
 * Fills the window with the page colour and, from the wide-layout width up, paints the brand
 * background over the left share that BrandPanel will take.
 */
#include "shell/login_backdrop.h"

#include "core/ui/theme.h"
#include "shell/login_brand.h"
#include "shell/login_screen.h"

#include <QPainter>

LoginBackdrop::LoginBackdrop(QWidget *parent) : QWidget(parent) {}

void LoginBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::kBackground);
    if (width() < LoginScreen::kWideLayoutWidth)
        return;
    const int brandWidth =
        width() * LoginScreen::kBrandStretch / (LoginScreen::kBrandStretch + LoginScreen::kFormStretch);
    LoginParts::paintBrandBackground(p, QRect(0, 0, brandWidth, height()));
}
