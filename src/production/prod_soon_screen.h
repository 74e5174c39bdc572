#pragma once

#include <QWidget>

// A production area that is not connected yet: its title and a short note in the middle.
class ProdSoonScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ProdSoonScreen(const QString &title, QWidget *parent = nullptr);
};
