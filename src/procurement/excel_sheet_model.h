#pragma once

#include "shared/xlsx/xlsx_reader.h"

#include <QAbstractTableModel>

#include <memory>

// The shown part of one sheet: from the first cell to the last row and the last column that hold a
// non-blank text. Counted over the sheet's cells as read, so a stray empty cell far away costs nothing.
struct SheetExtent
{
    static constexpr int kMaxLines = 3;

    int rows = 0;
    int columns = 0;
    QHash<int, quint8> tallRows; // rows whose texts need more than one line: how many (up to three)

    static SheetExtent of(const Xlsx::ReadSheet &sheet);
};

// A decoded workbook with the extent of each sheet, shared by the view and its models.
struct DecodedWorkbook
{
    QList<Xlsx::ReadSheet> sheets;
    QList<SheetExtent> extents;
    bool failed = false;
    QString refusal; // when the workbook was over one of the reader's limits: the sentence naming it

    static DecodedWorkbook decode(const QByteArray &bytes);
};

// The cells of one sheet as texts, read-only; the first row is the header (bold, a lighter fill).
class ExcelSheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    ExcelSheetModel(std::shared_ptr<const DecodedWorkbook> workbook, int sheet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QString text(int row, int column) const;

private:
    std::shared_ptr<const DecodedWorkbook> m_workbook;
    const Xlsx::ReadSheet *m_sheet;
    SheetExtent m_extent;
};
