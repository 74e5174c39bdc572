#pragma once

#include "admin/storage_api.h"
#include "shared/record_rows_model.h"

#include <QStyledItemDelegate>
#include <QWidget>

// One usage bar: what it is, the size text at its right and the filled share of the largest item.
struct UsageBar
{
    QString label;
    QString text;
    double length = 0;
};
// The bars of the file groups that hold anything, then the database, scaled to the largest of them.
QList<UsageBar> usageBars(const StorageSummary &summary);
// Free room below a tenth of the disk.
bool diskLow(qint64 total, qint64 free);

// How a storage bar stands: in a frame with a title (the disk card), and warning of little free room.
struct StorageBarLook
{
    bool card = false;
    bool low = false;
};

// A label with its text at the right over a thin red bar; in a frame (the disk card) it carries a title.
class StorageBarWidget : public QWidget
{
    Q_OBJECT

public:
    StorageBarWidget(const UsageBar &bar, StorageBarLook look, QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UsageBar m_bar;
    bool m_card;
    bool m_low;
};

// The drawing folders, in the server's order.
using ProjectFolderModel = RecordRowsModel<StorageEntry, &StorageEntry::title>;

// A framed line per folder: a folder icon (a waste bin and an amber frame for garbage), the title cut with
// an ellipsis, the file count and the size in a fixed column at the right.
class ProjectFolderDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 46;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
