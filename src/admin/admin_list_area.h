#pragma once

#include "core/ui/load_state_page.h"

class QListView;

// The list part of the dictionary editors: a progress indicator while a read runs, a centred message (an
// empty list, nothing found, a failed read) or the list itself, of which the delegate paints every row.
class AdminListArea : public LoadStatePage
{
    Q_OBJECT

public:
    AdminListArea(const QString &listName, QWidget *parent);

    QListView *list() const { return m_list; }
    void showProgress();
    void showMessage(const QString &text);
    void showList();
    // The progress while a read runs, the failure (worded by whether the server answered, with «Повторить»,
    // which asks for retryRequested) while no read has succeeded yet; answers whether the rows are there to
    // show (the caller then shows them).
    bool showReadState(const ReadStatus &read);

private:
    QListView *m_list;
};
