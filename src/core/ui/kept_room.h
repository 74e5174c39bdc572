#pragma once

class QWidget;

// The widget keeps its room in the layout while hidden (keep = true), so that showing it, a form's error line
// or hint, moves nothing under the pointer; keep = false gives the room up again.
void keepRoomWhileHidden(QWidget *widget, bool keep = true);
