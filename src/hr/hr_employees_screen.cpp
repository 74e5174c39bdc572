/*
 * Shows the staff list with its filters and leads from it to a card, to adding a person and to an
 * export. A load brings the records and the user's rights; search, department, sorting and
 * "without department" then work on those records without asking the server, while showing the
 * dismissed changes the request and reads again. refreshToolbar() derives the controls from the
 * records and the filter, and refilter() fills the model and ends in refreshBody(), which chooses
 * between rows, an empty text and the state of the read. Answers that a newer load has overtaken
 * are dropped.
 */
#include "hr/hr_employees_screen.h"

#include "core/ui/dialog_wait.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "hr/hr_api.h"
#include "hr/hr_card_parts.h"
#include "hr/hr_employee_dialog.h"
#include "hr/hr_employee_screen.h"
#include "hr/hr_employees_table.h"
#include "hr/hr_export.h"
#include "hr/hr_icons.h"
#include "hr/hr_screen_kit.h"
#include "shared/export_brand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSearchWidth = 320;
constexpr int kMargin = 20;

// The departments named by the loaded records, trimmed, once each, by their lower-case texts.
QStringList deptsOf(const QList<HrEmployee> &records)
{
    QSet<QString> seen;
    QStringList depts;
    for (const HrEmployee &e : records) {
        const QString dept = e.dept.trimmed();
        // The comparison is exact once trimmed: "Paint " and "Paint" make one entry, while "paint"
        // makes a second. The set only speeds up the lookup; the list holds the result.
        if (!dept.isEmpty() && !seen.contains(dept)) {
            seen.insert(dept);
            depts << dept;
        }
    }
    // Ignores case, so spellings that differ in case alone count as equal and may come out in
    // either order.
    std::sort(depts.begin(), depts.end(),
              [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return depts;
}

} // namespace

// The toolbar is built before the table, so its handlers refer to members that are still null at
// that point. This works because they run only on later input; the two refresh calls come last,
// when everything they touch exists.
HrEmployeesScreen::HrEmployeesScreen(const QString &actorEmail, QWidget *parent)
    : QWidget(parent), m_email(actorEmail)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Сотрудники"_s, this));

    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kMargin, 12, kMargin, 0);
    pageLayout->addWidget(buildToolbar());
    pageLayout->addWidget(dividerLine(Theme::kBorder, page, 1));

    m_tablePage = new QWidget(page);
    auto *tableLayout = new QVBoxLayout(m_tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(4);
    m_list = hrRowList(u"table"_s, m_tablePage);
    // Parented to the list by hand, since setModel() does not take ownership of a model.
    m_model = new HrEmployeesModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new HrEmployeeDelegate(m_list));
    m_header = new HrEmployeesHeader(m_list, m_tablePage);
    tableLayout->addWidget(m_header);
    tableLayout->addWidget(m_list, 1);
    // The row is a place among the filtered and sorted records, so the id must come from the model
    // and not from m_records.
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { openCard(m_model->at(index.row()).id); });

    m_body = new LoadStatePage(m_tablePage,
                               {.busy = hrProgress,
                                .line = LoadStatePage::Line{.color = Theme::kTextSecondary, .wrap = true},
                                .failedColor = Theme::kAccent,
                                .emptyName = u"empty"_s,
                                .retryText = u"Повторить"_s},
                               page);
    // The old outcome is forgotten first, because refreshBody() chooses what to show from m_staff;
    // the page then changes at once and not only when the answer arrives.
    connect(m_body, &LoadStatePage::retryRequested, this, [this] {
        m_staff.forget();
        refreshBody();
        load();
    });
    pageLayout->addWidget(m_body, 1);
    layout->addWidget(page, 1);

    refreshToolbar();
    refreshBody();
    hrLoadAndFollow(this, [this] { return load(); });
}

QWidget *HrEmployeesScreen::buildToolbar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 8);
    row->setSpacing(10);
    // The filters wrap onto a second line where the window is too narrow for all of them, rather than being
    // squeezed until their texts are cut; the buttons stay at the right.
    auto *filters = new QWidget(bar);
    filters->setObjectName(u"filters"_s);
    auto *flow = new FlowLayout(filters, 10);
    flow->setContentsMargins(0, 0, 0, 0);

    m_search = new QLineEdit(filters);
    m_search->setObjectName(u"search"_s);
    m_search->setFixedWidth(kSearchWidth);
    m_search->setPlaceholderText(u"Поиск: ФИО, должность, табельный, телефон"_s);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(hrIcon(HrIcon::Search, Theme::kTextSecondary), QLineEdit::LeadingPosition);
    // Runs on each keystroke. No control of the toolbar depends on the search text, so refilter()
    // is enough.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_filter.search = text;
        refilter();
    });
    flow->addWidget(m_search);

    m_deptPicker = new QComboBox(filters);
    m_deptPicker->setObjectName(u"dept"_s);
    // activated comes only from a choice made by the user. refreshToolbar() clears and refills
    // this picker, and with currentIndexChanged that would call back into this handler.
    connect(m_deptPicker, &QComboBox::activated, this, [this](int index) {
        m_filter.dept = m_deptPicker->itemData(index).toString();
        // Lifting the filter can make the picker itself unnecessary, or drop an entry that was
        // kept only for the filter, so the toolbar is worked out again before the rows.
        refreshToolbar();
        refilter();
    });
    flow->addWidget(m_deptPicker);

    m_sortPicker = new QComboBox(filters);
    m_sortPicker->setObjectName(u"sort"_s);
    // Each entry carries its sort key as data, so the texts can be reworded or reordered without
    // touching the sorting.
    for (const auto &[text, key] : {std::pair{u"По фамилии, А-Я"_s, u"fio"_s},
                                    {u"По участку"_s, u"dept"_s},
                                    {u"По табельному номеру"_s, u"tab"_s},
                                    {u"По подчинённости"_s, u"level"_s}})
        m_sortPicker->addItem(text, key);
    // Starts from the filter's own key, so that the picker and the first list agree.
    m_sortPicker->setCurrentIndex(m_sortPicker->findData(m_filter.sortKey));
    connect(m_sortPicker, &QComboBox::activated, this, [this](int index) {
        m_filter.sortKey = m_sortPicker->itemData(index).toString();
        refilter();
    });
    flow->addWidget(m_sortPicker);

    m_counter = new QLabel(filters);
    m_counter->setObjectName(u"counter"_s);
    setTextColor(m_counter, Theme::kTextSecondary);
    flow->addWidget(m_counter);

    m_firedBox = new QCheckBox(u"Показывать уволенных"_s, filters);
    m_firedBox->setObjectName(u"withFired"_s);
    // The request carries this choice, so the rows already loaded cannot answer it. They are
    // dropped and read again, unlike with the other filters, which only narrow what is there.
    connect(m_firedBox, &QCheckBox::toggled, this, [this](bool on) {
        m_showFired = on;
        m_staff.forget();
        m_records.clear();
        refreshBody();
        load();
    });
    flow->addWidget(m_firedBox);

    m_noDeptBox = new QCheckBox(filters);
    m_noDeptBox->setObjectName(u"withoutDept"_s);
    setTextColor(m_noDeptBox, Theme::kAccent);
    // Also refreshes the toolbar, because this box may have stayed visible only as long as it was
    // ticked.
    connect(m_noDeptBox, &QCheckBox::toggled, this, [this](bool on) {
        m_filter.withoutDept = on;
        refreshToolbar();
        refilter();
    });
    flow->addWidget(m_noDeptBox);
    // Texts and boxes as tall as the search field, so that on one line they sit on its middle.
    for (QWidget *w : {static_cast<QWidget *>(m_counter), static_cast<QWidget *>(m_firedBox),
                       static_cast<QWidget *>(m_noDeptBox)})
        w->setMinimumHeight(m_search->sizeHint().height());
    row->addWidget(filters, 1);

    // Made without text or icon: refreshToolbar() sets both, depending on whether an export is
    // running.
    m_exportButton = new QPushButton(bar);
    m_exportButton->setObjectName(u"export"_s);
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportList(); });
    row->addWidget(m_exportButton, 0, Qt::AlignTop);

    m_addButton = new QPushButton(hrIcon(HrIcon::PersonAdd, Theme::kText), u"Добавить сотрудника"_s, bar);
    m_addButton->setObjectName(u"add"_s);
    connect(m_addButton, &QPushButton::clicked, this, [this] { addEmployee(); });
    row->addWidget(m_addButton, 0, Qt::AlignTop);
    m_addNote = hrToolbarNote(u"Заводит сотрудников супер-админ. Остальные — обходным листом."_s, bar);
    m_addNote->setObjectName(u"addNote"_s);
    m_addNote->setWordWrap(true); // two short lines rather than a note cut off at the window's edge
    m_addNote->setFixedWidth(280);
    row->addWidget(m_addNote, 0, Qt::AlignTop);
    return bar;
}

// The rows on screen, filtered and sorted, not all that were loaded. This is a reference into the
// model, so take a copy to keep them across a refilter.
const QList<HrEmployee> &HrEmployeesScreen::visible() const
{
    return m_model->records();
}

QCoro::Task<> HrEmployeesScreen::load()
{
    QPointer self(this);
    // Ticking and unticking the box for the dismissed quickly sends two requests. If the first
    // answers last, its ticket is no longer the latest and its rows are ignored, so the list
    // matches the box.
    const auto ticket = m_loads.take();
    m_staff.asked();
    const Api::Result<HrStaff> result = co_await HrApi::employees(m_email, m_showFired);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Must be read before take(): it tells a failed refresh, where a list is already up, from a
    // failed first read, which the page itself reports.
    const bool refreshFailed = !result && m_staff.hasValue();
    m_staff.take(result);
    if (refreshFailed)
        showRefreshFailed(this, m_staff.failure().kind);
    // A failed read tells nothing of the rows nor of the user's rights: those of the last good one stay.
    if (result) {
        m_records = result->items;
        m_canSeePay = result->canSeePay;
        m_canEdit = result->canEdit;
        m_rightsRead = true;
    }
    // Both also run after a failure, since the export button, the counter and the body depend on
    // m_staff and not only on the records.
    refreshToolbar();
    refilter();
}

void HrEmployeesScreen::refilter()
{
    // A reload or a keystroke keeps the reader where he was in the list.
    const int scroll = m_list->verticalScrollBar()->value();
    // Always starts from the full m_records, so loosening a filter brings rows back without a new
    // read.
    m_model->setRecords(hrVisible(m_records, m_filter), m_canSeePay, QDate::currentDate());
    // Header and rows are given the same flag; if they differed, the columns would no longer line
    // up.
    m_header->setWithPay(m_canSeePay);
    m_list->doItemsLayout(); // the scroll range follows the new rows now, not at the next paint
    // The scroll bar limits the value to its range: a position of 900 in a list that now ends at
    // 300 becomes 300.
    m_list->verticalScrollBar()->setValue(scroll);
    m_counter->setText(u"Показано: "_s + QString::number(m_model->rowCount()));
    // A list that failed to read counts nothing and gives nothing to export.
    m_counter->setVisible(m_staff.hasValue());
    refreshBody();
}

void HrEmployeesScreen::refreshToolbar()
{
    // The department picker and the "without department" box stay while their filter is set, even when the
    // loaded records no longer call for them: a filter in force always has a control that lifts it.
    QStringList depts = deptsOf(m_records);
    // A department under filter that no loaded record names any more is put first, so that it can
    // still be shown as the current choice.
    if (!m_filter.dept.isEmpty() && !depts.contains(m_filter.dept))
        depts.prepend(m_filter.dept);
    m_deptPicker->clear();
    // The empty data marks "no filter" and is what the handler stores in m_filter.dept when this
    // entry is chosen.
    m_deptPicker->addItem(u"Все участки"_s, QString());
    for (const QString &dept : depts)
        m_deptPicker->addItem(dept, dept);
    // findData() gives -1 when nothing matches, and the picker then falls back to the first entry,
    // all departments.
    m_deptPicker->setCurrentIndex(std::max(0, m_deptPicker->findData(m_filter.dept)));
    // Counts the departments of the records anew, because the list above may include the one kept
    // for the filter. With one department and no filter there is nothing to choose and the picker
    // is hidden; with two it is shown.
    m_deptPicker->setVisible(deptsOf(m_records).size() >= 2 || !m_filter.dept.isEmpty());

    // Taken over all loaded records, whatever the search or the department filter. The dismissed
    // are left out even when they are listed.
    const auto withoutDept = std::count_if(m_records.cbegin(), m_records.cend(),
                                           [](const HrEmployee &e) { return !e.hasDept() && !e.isFired(); });
    m_noDeptBox->setText(u"Только без участка ("_s + QString::number(withoutDept) + u")"_s);
    m_noDeptBox->setVisible(withoutDept > 0 || m_filter.withoutDept);

    // Off during an export, so that a second one cannot be started from the button, and off until
    // a list has been read.
    m_exportButton->setEnabled(!m_exporting && m_staff.hasValue());
    m_exportButton->setText(m_exporting ? u"Готовлю…"_s : u"Выгрузить"_s);
    m_exportButton->setIcon(hrIcon(m_exporting ? HrIcon::Hourglass : HrIcon::Download, Theme::kText));
    // Until a read has told the rights, neither the button nor the note that only others may add.
    m_addButton->setVisible(m_rightsRead && m_canEdit);
    m_addNote->setVisible(m_rightsRead && !m_canEdit);
}

QString HrEmployeesScreen::errorText() const
{
    // Only a failed first read counts as the screen's error. After a failed refresh the old list
    // is still up, and load() has reported it by message.
    return m_staff.stage() == ReadStatus::Stage::FailedFirst ? m_staff.failure().words : QString();
}

void HrEmployeesScreen::refreshBody()
{
    // Tested before the row count: with no list read, an empty model does not mean that there is
    // no staff.
    if (!m_staff.hasValue())
        m_body->showRead(m_staff);
    else if (m_model->rowCount() == 0)
        m_body->showEmpty(m_filter.search.trimmed().isEmpty() ? u"Сотрудников пока нет."_s
                                                              : u"Никого не найдено."_s);
    else
        m_body->showContent();
}

QCoro::Task<> HrEmployeesScreen::openCard(qint64 id)
{
    Navigator *navigator = Navigator::of(this);
    // Checked before the card is created, since the card has no parent and would belong to nobody
    // without a navigator to take it.
    if (!navigator)
        co_return;
    QPointer self(this);
    auto *card = new HrEmployeeScreen(m_email, id);
    co_await navigator->pushForResult(card);
    // Reloads whatever the card returns, because the person may have been changed or deleted
    // there.
    if (self)
        load();
}

QCoro::Task<> HrEmployeesScreen::addEmployee()
{
    QPointer self(this);
    // No record is passed, which makes the form add a person rather than correct one.
    auto *dialog = new HrEmployeeDialog(m_email, std::nullopt, m_canSeePay, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    if (self && result == QDialog::Accepted)
        load();
}

QCoro::Task<> HrEmployeesScreen::exportList()
{
    // Goes by the filtered rows, so a search that finds nobody gives nothing to export even when
    // staff is loaded.
    if (m_model->rowCount() == 0) {
        showMessage(this, u"На экране пусто — выгружать нечего."_s);
        co_return;
    }
    QPointer self(this);
    const QString question = u"Как выгрузить список?"_s;
    const auto format = co_await askExportFormat(this, question);
    if (!self || !format)
        co_return;
    // Set only after a format was chosen, so cancelling the question leaves the button as it was.
    m_exporting = true;
    refreshToolbar();
    // A copy, because a reload or a filter change during the printing replaces the model's rows.
    // The scope below likewise fixes the department and the pay right at the start.
    const QList<HrEmployee> records = m_model->records();
    const HrExportScope scope{m_filter.dept, m_canSeePay};
    std::optional<QString> message;
    // The Excel branch runs to its end without a wait; any other format goes to printing, which is
    // awaited, and the screen may be closed meanwhile.
    if (*format == QLatin1StringView(kExportExcel))
        message = saveHrExcel(this, records, m_email, scope);
    else
        message = co_await printHrRegistry(records, m_email, scope);
    if (!self)
        co_return;
    // Cleared whatever the outcome, so that the button comes back after a failure too.
    m_exporting = false;
    refreshToolbar();
    if (message)
        showMessage(this, *message);
}
