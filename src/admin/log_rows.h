#pragma once

#include "admin/logs_api.h"
#include "core/ui/read_state.h"
#include "core/ui/shaped_texts.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

// The journal entries held, in the server's order; while the server counts more, one last row stands for
// "ПОКАЗАТЬ ЕЩЁ". Pages are appended, so the rows already laid out stay as they are; an entry already held
// (by its id) is not appended again.
class LogRowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void replace(const QList<LogEntry> &entries);
    void append(const QList<LogEntry> &entries);
    // Whether the "more" row closes the list, and the read of the pages, whose next page under way the row
    // says.
    void setMore(bool more, const ReadStatus &read);

    const QList<LogEntry> &entries() const { return m_entries; }
    const LogEntry &entry(int row) const { return m_entries.at(row); }
    bool isMoreRow(int row) const { return row == m_entries.size(); }
    bool moreUnderWay() const { return m_read.underWay(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<LogEntry> m_entries;
    bool m_more = false;
    ReadStatus m_read; // as the screen last handed it on
};

// The entry's time in Novosibirsk as 05.03.2025  14:07:09.
QString logTimeText(qint64 at);
// Who acted: the name, else the e-mail, else "без имени".
QString logPerson(const LogEntry &entry);

// Paints an entry as a card with a thick left edge (red for a refusal): time, person, action and the
// refusal tag; the details in up to two lines; the method and path. The "more" row is a centred red text.
class LogRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    LogRowDelegate(LogRowsModel *model, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    struct Width
    {
        int width = 0;
        bool exact = false; // shaped, rather than summed from the letters' advances
    };
    int detailLines(int row, int width) const;
    Width estimate(const QString &details) const;

    const LogRowsModel *m_model;
    // The width of each entry's details, worked out once: the list asks every row's height again after each
    // page, and rows are only ever appended or all replaced.
    mutable QList<Width> m_detailWidth;
    mutable QList<qreal> m_advances; // of the plain letters, -1 until measured
    // Names, details and dates repeat from row to row, and a row is painted again on each scroll.
    ShapedTexts m_time;
    ShapedTexts m_person;
    ShapedTexts m_action;
    ShapedTexts m_detail;
    ShapedTexts m_small;
};
