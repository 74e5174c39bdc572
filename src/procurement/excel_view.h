#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class LoadStatePage;
class QTabBar;
class QTableView;
struct DecodedWorkbook;

// A spreadsheet inside the documents panel: the sheets as tabs (from two sheets on) and the chosen sheet's
// cells as a read-only table of 130 px columns. The workbook is decoded on a worker; a file that cannot be
// read shows its error with a way to download it.
class ExcelView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCellWidth = 130;

    ExcelView(const QByteArray &bytes, std::function<void()> onDownload, QWidget *parent = nullptr);
    ~ExcelView() override;

    bool parsed() const { return m_parsed; }
    QStringList sheets() const { return m_sheets; }
    std::optional<QString> sheet() const { return m_sheet; }
    std::optional<QString> error() const { return m_error; }
    int rowCount() const;
    int columnCount() const;
    QString cellText(int row, int column) const;
    QTabBar *tabs() const { return m_tabs; }
    QTableView *table() const { return m_table; }

    void loadSheet(const QString &name);

Q_SIGNALS:
    void parseEnded();

private:
    QCoro::Task<> parse(QByteArray bytes);
    void showState();

    std::function<void()> m_onDownload;
    std::shared_ptr<const DecodedWorkbook> m_workbook;
    bool m_parsed = false;
    QStringList m_sheets;
    std::optional<QString> m_sheet;
    std::optional<QString> m_error;

    LoadStatePage *m_pages = nullptr;
    QTabBar *m_tabs = nullptr;
    QTableView *m_table = nullptr;
};
