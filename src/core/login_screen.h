#pragma once

#include <QWidget>

// The first screen of the normal application.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScreen(QWidget *parent = nullptr);
};
