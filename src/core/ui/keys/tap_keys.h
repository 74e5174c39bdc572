#pragma once

#include <Qt>

#include <functional>

class QWidget;

// A painted control that answers a click (a tile of a panel or a hub, a card, a tab drawn by hand) made a
// stop of Tab: Space or Enter on it runs `tap`, as the click does. By default a click does not move the focus
// onto it, so the pointer's way stays as it was; `focus` may say Qt::StrongFocus for a control that a click
// makes the place one works from. The control carries kOpensByKeyProperty, so a walk of the window knows its
// keys.
void tapKeys(QWidget *control, std::function<void()> tap, Qt::FocusPolicy focus = Qt::TabFocus);

// Set on a column of controls that is one stop of Tab (a list of cards), or on a painted control whose arrows
// walk what it paints (the days of a month): the arrows reach each control or spot in it, so a walk of the
// window counts them reached once the column is, and a grid of such controls keeps the arrows to each.
inline constexpr char kArrowsWalkProperty[] = "arrowsWalk";

// Set on a control whose click has its keys as well (a tapped control, a picker, a list opened with Enter).
inline constexpr char kOpensByKeyProperty[] = "opensByKey";
