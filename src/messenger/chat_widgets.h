#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Small widgets the messenger's screens and dialogs build alike.

// A flat button with accent red text ("Добавить", "Выбрать всех").
QPushButton *accentTextButton(const QString &text, QWidget *parent);
// A thin running bar, centred, for a load in progress.
QWidget *busyIndicator(QWidget *parent);

// The open-file filter for a group picture.
inline constexpr auto kGroupPictureFilter = "Картинки (*.jpg *.jpeg *.png *.webp *.gif)";
