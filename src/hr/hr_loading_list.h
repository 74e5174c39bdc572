#pragma once

#include "core/ui/load_state_page.h"

class QVBoxLayout;

// The body of the HR dictionary screens: a turning spinner while the list loads, otherwise one scrolling
// column of rows rebuilt from the screen's state.
class HrLoadingList : public LoadStatePage
{
    Q_OBJECT

public:
    explicit HrLoadingList(QWidget *parent = nullptr);

    void setLoading(bool loading);
    // The column the rows go in; the widget that holds it is the rows' parent.
    QVBoxLayout *rows() const { return m_rows; }
    // Takes every row out of the tree at once, so nothing finds the old ones; they are deleted later, as one
    // of them may be sending the signal that led here.
    void clear();

private:
    QVBoxLayout *m_rows;
};
