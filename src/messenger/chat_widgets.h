#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class QPushButton;
class QWidget;

// Small widgets the messenger's screens and dialogs build alike.

// A flat button with accent red text ("Добавить", "Выбрать всех").
QPushButton *accentTextButton(const QString &text, QWidget *parent);
// A thin running bar, centred, for a load in progress.
QWidget *busyIndicator(QWidget *parent);

// Asks «Удалить сообщение?» before a message goes for every member; true only when confirmed.
QCoro::Task<bool> confirmMessageDeletion(QWidget *screen);

// The open-file filter for a group picture.
inline constexpr auto kGroupPictureFilter = "Картинки (*.jpg *.jpeg *.png *.webp *.gif)";
