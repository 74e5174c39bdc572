#pragma once

#include "core/ui/load_state_page.h"

class QScrollArea;

// The body of an HR card screen: the progress bar of the first load, the first read's failure (in red, with
// «Повторить») or the scrolling content, rebuilt on each load where the reader left it.
class HrCardBody : public LoadStatePage
{
    Q_OBJECT

public:
    explicit HrCardBody(QWidget *parent = nullptr);

    // Replaces the content and shows it, keeping the scroll position.
    void setContent(QWidget *content);

private:
    QScrollArea *m_scroll = nullptr;
};
