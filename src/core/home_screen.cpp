/*
 * Stores the e-mail and a copy of the rights given.
 */
#include "core/home_screen.h"

HomeScreen::HomeScreen(const QString &email, const HomeRights &rights, QWidget *parent)
    : QWidget(parent), m_email(email), m_rights(rights)
{
}
