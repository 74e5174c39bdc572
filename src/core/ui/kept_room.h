#pragma once

class QLabel;
class QWidget;

// The widget keeps its room in the layout while hidden (keep = true), so that showing it, a form's error line
// or hint, moves nothing under the pointer; keep = false gives the room up again.
void keepRoomWhileHidden(QWidget *widget, bool keep = true);

// A message line (a refusal under a form's fields) that holds room for `lines` lines of its font whether it
// shows a text or not, so a message of up to that many lines moves no button under the pointer.
void keepRoomForLines(QLabel *label, int lines);
