#pragma once

class QWidget;

// A panel given the focus (a chat just chosen, a search panel opened) hands it on to the widget inside where
// one works: the composer, the first field. Not by a focus proxy: Tab, on reaching a widget whose proxy
// stands further down the chain, jumps to the proxy and passes over every stop between them (the panel's
// title, its close button, the buttons before the field), which the keyboard then never reaches. The panel
// itself stays no stop of Tab. (A proxy that is the panel's first stop skips nothing, and may stay.)
void handFocusInside(QWidget *panel, QWidget *inside);
