#pragma once

class QWidget;

// A field framed in the accent colour: one that must still be filled in, or one whose choice is highlighted.
// The program's style draws the frame, so the field keeps its own look (arrow, padding, hover) instead of
// taking a style sheet's.
void setAccentFrame(QWidget *field, bool on);
bool hasAccentFrame(const QWidget *field);
