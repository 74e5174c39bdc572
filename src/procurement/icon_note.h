#pragma once

class QPixmap;
class QString;
class QWidget;

// A short grey note after its small icon, as a list's head or a title bar shows one ("только просмотр",
// "нет связи с сервером"); without margins of its own.
QWidget *iconNote(const QPixmap &icon, const QString &text, QWidget *parent = nullptr);
