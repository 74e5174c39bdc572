/*
 * Shows a workbook as a read-only table with a tab for each sheet. The constructor builds the
 * tabs, the table and the state pages, then parse() decodes the bytes on a worker thread and, back
 * on the window's thread, fills the tabs and opens the first sheet. loadSheet() gives the table a
 * fresh model over the shared workbook, both then and when a tab is clicked. showState() picks the
 * page from what is known so far: still reading, failed, blank or filled.
 */
#include "procurement/excel_view.h"

#include "core/ui/busy_bar.h"
#include "core/ui/cell_paint.h"
#include "core/ui/elided_lines.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/theme.h"
#include "procurement/excel_sheet_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

// The delegate and the row heights both build on this value. A row of n lines is n * 16 + 10 high,
// and the delegate takes 4 off the top and the bottom: three lines give 58, which leaves 50 and
// fits three lines again.
constexpr int kLineHeight = 16;
constexpr int kCellPadding = 6;
constexpr int kBusyWidth = 120;

// At most three lines of a cell's text, cut with an ellipsis, inside a thin border.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect cell = option.rect;
        // Cells below the header row return an empty variant, which does not convert to a colour,
        // so they get no fill.
        if (const QVariant fill = index.data(Qt::BackgroundRole); fill.canConvert<QColor>())
            painter->fillRect(cell, fill.value<QColor>());
        painter->setPen(Theme::kBorder);
        // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom edges;
        // the adjustment keeps it inside the cell.
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
        const QFont font = index.data(Qt::FontRole).value<QFont>();
        painter->setFont(font);
        painter->setPen(Theme::kText);
        const QRect area = cell.adjusted(kCellPadding, 4, -kCellPadding, -4);
        // The line count follows the height the row really has, but is at least one, so a very low
        // row still shows some text.
        const QStringList lines =
            elidedLines(index.data().toString(), font, area.width(),
                        std::max(1, std::min(SheetExtent::kMaxLines, area.height() / kLineHeight)));
        for (int i = 0; i < lines.size(); ++i)
            drawCellText(*painter,
                         QRect(area.left(), area.top() + i * kLineHeight, area.width(), kLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
        painter->restore();
    }
};

} // namespace

ExcelView::ExcelView(const QByteArray &bytes, std::function<void()> onDownload, QWidget *parent)
    : QWidget(parent), m_onDownload(std::move(onDownload))
{
    setObjectName(u"excelView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The tabs stay above every page: a blank sheet must not hide the way to the others.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"sheetTabs"_s);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_tabs->setVisible(false);
    // The click signal is used and not currentChanged, which addTab() and the setCurrentIndex() in
    // loadSheet() also set off. A click beside the tabs arrives as -1, hence the range test.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0 && tab < m_sheets.size())
            loadSheet(m_sheets[tab]);
    });
    m_table = new QTableView(this);
    m_table->setObjectName(u"sheetTable"_s);
    m_table->setItemDelegate(new CellDelegate(m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kLineHeight + 10);
    // Fixed sections keep the view from measuring cells; rows that need more height get it in
    // loadSheet().
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A blank sheet shares the failure's message line, without the download.
    m_pages = new LoadStatePage(m_table,
                                {.busy = [](QWidget *parent) { return busyBar(kBusyWidth, parent); },
                                 .line = LoadStatePage::Line{.color = Theme::kTextSecondary, .wrap = true},
                                 .sharedName = u"excelMessage"_s,
                                 .failedAction =
                                     [this](QWidget *parent) {
                                         auto *download = new QPushButton(u"Скачать файл"_s, parent);
                                         download->setObjectName(u"excelDownload"_s);
                                         download->setFlat(true);
                                         download->setFont(Theme::bodyFont(14, QFont::Bold));
                                         setTextColor(download, Theme::kAccent);
                                         connect(download, &QPushButton::clicked, this, [this] {
                                             if (m_onDownload)
                                                 m_onDownload();
                                         });
                                         return download;
                                     }},
                                this);
    column->addWidget(m_tabs);
    column->addWidget(m_pages, 1);
    // Started last, since with a quick decode it goes on inside the constructor and uses the tabs,
    // the table and the pages.
    parse(bytes);
}

ExcelView::~ExcelView() = default;

QCoro::Task<> ExcelView::parse(QByteArray bytes)
{
    // The view may be deleted while the worker decodes. The worker owns its bytes and does not
    // touch the view, so it can finish by itself; the result is then dropped.
    QPointer self(this);
    QFuture<DecodedWorkbook> future =
        QtConcurrent::run([bytes = std::move(bytes)] { return DecodedWorkbook::decode(bytes); });
    DecodedWorkbook decoded = co_await future;
    if (!self)
        co_return;
    m_parsed = true;
    if (decoded.failed) {
        // A refusal names the limit that was passed and is shown as it is; other read errors get
        // the general sentence.
        m_error = decoded.refusal.isEmpty() ? u"Не удалось прочитать таблицу."_s : decoded.refusal;
    } else if (decoded.sheets.isEmpty()) {
        m_error = u"В файле нет листов."_s;
    } else {
        for (const Xlsx::ReadSheet &sheet : std::as_const(decoded.sheets))
            m_sheets << sheet.name;
        // The names are collected before this move, after which decoded must not be read. The
        // workbook has to be in place before loadSheet(), which returns at once without it.
        m_workbook = std::make_shared<const DecodedWorkbook>(std::move(decoded));
        for (const QString &name : std::as_const(m_sheets))
            m_tabs->addTab(name);
        m_tabs->setVisible(m_sheets.size() >= 2);
        loadSheet(m_sheets.first());
    }
    // loadSheet() has already chosen the page when a sheet was opened; this call is for the two
    // error cases, which do not get there.
    showState();
    // A small workbook is often decoded before the awaiting starts, so this runs inside the constructor; the
    // news goes through the event loop so that a listener connected after construction still hears it.
    QMetaObject::invokeMethod(this, &ExcelView::parseEnded, Qt::QueuedConnection);
}

void ExcelView::loadSheet(const QString &name)
{
    // An unknown name gives -1 and leaves the sheet on show as it was.
    const int sheet = int(m_sheets.indexOf(name));
    if (!m_workbook || sheet < 0)
        return;
    m_sheet = name;
    // setModel() deletes neither the old model nor the old selection model, and afterwards the
    // table returns the new ones, so both are fetched first and deleted once the table has let go
    // of them. On the first sheet they are null, which delete accepts.
    QAbstractItemModel *old = m_table->model();
    QItemSelectionModel *oldSelection = m_table->selectionModel();
    m_table->setModel(new ExcelSheetModel(m_workbook, sheet, m_table));
    delete oldSelection;
    delete old;
    const SheetExtent &extent = m_workbook->extents.at(sheet);
    // Done after setModel(), because the header has no such rows before. The extent lists no row
    // beyond its own count, so each key is a valid section; a row of two lines becomes 42 high.
    for (auto it = extent.tallRows.cbegin(); it != extent.tallRows.cend(); ++it)
        m_table->verticalHeader()->resizeSection(it.key(), *it * kLineHeight + 10);
    m_tabs->setCurrentIndex(sheet);
    showState();
}

int ExcelView::rowCount() const
{
    // There is no model until the first sheet is opened, and a failed workbook never gets one.
    return m_table->model() ? m_table->model()->rowCount() : 0;
}

int ExcelView::columnCount() const
{
    return m_table->model() ? m_table->model()->columnCount() : 0;
}

QString ExcelView::cellText(int row, int column) const
{
    const auto *model = qobject_cast<const ExcelSheetModel *>(m_table->model());
    return model ? model->text(row, column) : QString();
}

void ExcelView::showState()
{
    if (!m_parsed) {
        m_pages->showLoading();
    } else if (m_error) {
        // The error is tested before the row count: a failed workbook has no model and so zero
        // rows, and would otherwise be shown as a blank sheet.
        m_pages->showFailed(*m_error);
    } else if (rowCount() == 0) {
        m_pages->showEmpty(u"Лист пуст."_s);
    } else {
        m_pages->showContent();
    }
}
