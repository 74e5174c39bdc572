#pragma once

#include <QAbstractButton>
#include <QTest>

// The button under root with that object name that the user can see, or nullptr.
inline QAbstractButton *shownButton(QWidget *root, const QString &name)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>(name))
        if (button->isVisible())
            return button;
    return nullptr;
}

// Clicks that button with the mouse, as the user does; false when there is none to click.
inline bool clickButton(QWidget *root, const QString &name)
{
    QAbstractButton *button = shownButton(root, name);
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}
