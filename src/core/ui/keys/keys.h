#pragma once

// The keyboard of the program, one model in one folder: whatever a click reaches, the keyboard reaches, and
// Enter and Space never do harm. A screen built of the shared pieces (a click frame, a tile, a list, a
// picker, the title bar, the navigator) is walked from the keyboard without a call of its own; a piece drawn
// by hand takes its keys from here.
//
// Installed once at start-up, for every window:
// - installKeyboardRules (keyboard_rules.h): Enter presses the button in focus; a scroll area around fields
//   is no stop; Tab leaves a text box, a list and a grid (the arrows walk inside); a list whose rows open on
//   a click opens the current row on Enter and shows it;
// - installFocusRing (focus_ring.h): the ring around the control in focus while one works from the keyboard.
//
// Given by a piece to what it draws:
// - tapKeys (tap_keys.h): a painted control that answers a click (a tile, a card, the bell) is a stop of
//   Tab that Enter and Space run;
// - pickerKeys (picker_keys.h): a picker drawn by hand opens on Space, Enter, F4 and Alt+Down;
// - tabRowKeys (tab_row_keys.h): a row of tabs drawn by hand is one stop, the arrows choose its tabs;
// - openWithEnter (enter_opens.h): a painted list or grid opens its current cell on Enter;
// - RowActionsDelegate (row_actions.h): a row that paints actions of its own (an icon, a link, a button in a
//   card) declares them once; a click takes them, and on the current row Right and Left walk them and Enter
//   or Space runs the one chosen;
// - linkSearchKeys (search_list_keys.h): a search field and its list of options: the arrows walk the options,
//   Enter takes one and never sends the form past them;
// - closeOnEscape (escape_closes.h): a panel closes on Escape and gives the focus back to what opened it;
// - popupKeys (popup_keys.h): a panel opened over the window (the bell's list) takes the focus as it shows,
//   and Escape closes it and gives the focus back to the control that opens it;
// - tapKeys walks tiles (tile_arrows.h): among tiles side by side the arrows move the focus from tile to
// tile;
// - tabInLayoutOrder (tab_order.h): Tab follows the layout, top to bottom and left to right;
// - handFocusInside (focus_inside.h): a panel given the focus hands it to where one works inside it, without
//   the focus proxy that makes Tab jump over the stops before that widget.
//
// Read by the navigator and every dialog: firstWorkingStop (first_stop.h), where one works as a screen or a
// dialog opens, outside the bars of navigation marked with markChrome.
//
// Read by the rest: isPlainEnter (enter_key.h), rowsOpenOnClick and rowsOpenOnKey (row_opens.h), and the
// property kOpensByKeyProperty that marks a control whose click has its keys, for the look check's walk.
//
// The navigator (core/ui/navigator.h) carries the keys of the screen stack: a screen opens with the focus
// where one works (never on a button that leaves; on a screen that first reads, once what it read shows),
// Escape goes back one step, and the focus returns to the control that opened the screen.

#include "core/ui/keys/enter_key.h"
#include "core/ui/keys/enter_opens.h"
#include "core/ui/keys/escape_closes.h"
#include "core/ui/keys/first_stop.h"
#include "core/ui/keys/focus_inside.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/keyboard_rules.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/keys/popup_keys.h"
#include "core/ui/keys/row_actions.h"
#include "core/ui/keys/row_opens.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/keys/tab_order.h"
#include "core/ui/keys/tab_row_keys.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/keys/tile_arrows.h"
