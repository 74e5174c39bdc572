#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <utility>

// Writes project workbooks as the plant's spreadsheets store them: texts as shared strings, numbers as
// numbers, solid fills through styles. Raw XML packed with the tests' ZIP writer, so a test can also put in
// what no spreadsheet program writes.
class ProjectWorkbook
{
public:
    // Row and column from 1. A text that reads as a number is stored as one.
    void set(int row, int column, const QString &text, quint32 fill = 0);
    // A head row in the usual layout (П/П, ОБОЗНАЧЕНИЕ, НАИМЕНОВАНИЕ, КОЛ-ВО, ЕД.ИЗМ, …, СТАДИЯ × 4, МАТЕР,
    // ММ).
    void setUsualHead(int row);
    // One item row in the usual layout; stages go into columns I to L.
    void setItem(int row, const QString &pp, const QString &designation, const QString &name, double qty,
                 const QStringList &stages, quint32 fill = 0, const QString &material = {},
                 const QString &thickness = {});

    QString sheetXml() const;
    QString sharedStringsXml() const;
    QString stylesXml() const;
    QByteArray xlsx() const;

private:
    struct Cell
    {
        QString text;
        quint32 fill = 0;
    };
    QMap<std::pair<int, int>, Cell> m_cells;
    mutable QList<QString> m_strings;
    mutable QList<quint32> m_fills;
    int styleOf(quint32 fill) const;
    int stringOf(const QString &text) const;
};

// A whole .xlsx package of the given members (names under "xl/"), with the workbook's sheet list taken from
// the worksheet members given, in order. `withRelations` false leaves the workbook relations out.
QByteArray xlsxPackage(const QList<std::pair<QString, QByteArray>> &members, bool withRelations = true);
// The column letters of a column number from 1 (1 → A, 28 → AB).
QString columnLetters(int column);
