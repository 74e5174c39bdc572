#pragma once

#include <QWidget>

// Stands for a section that is not built yet: a title bar with the way back and a short note. Each section's
// screen class derives from it until the real screen takes its place.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderScreen(const QString &title, QWidget *parent = nullptr);
};
