/*
 * Shows a form for creating or editing a project with its nodes and hands the checked answer to a
 * waiting coroutine. ask() opens the dialog, waits for it to close and returns the form, or
 * nothing if it was not accepted. Typed text stays in the fields until submit() reads it, while
 * dates are kept in m_shipDate and the row drafts, and refresh() copies them to the fields. Code
 * that changes a date or the row list therefore has to call refresh() afterwards. A row is known
 * by its widget pointer, which the callbacks carry to find the draft.
 */
#include "production/launch/create_project_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/divider_line.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "production/launch/launch_dialog_parts.h"
#include "production/launch/prod_field.h"
#include "production/launch/project_import_date_field.h"
#include "production/prod_icons.h"
#include "shared/line_icon.h"
#include "shared/q_date_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxWidth = 620;
constexpr int kMaxHeight = 720;

// Zero and negative values mean that no date is set. Other values become a moment in local time,
// so the calendar day depends on the machine's time zone; the time of day is kept until dateOf()
// drops it.
std::optional<QDateTime> localDay(qint64 millis)
{
    if (millis <= 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(millis);
}

// Midnight in local time, the form in which the picker gets its bounds and its starting day.
QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// Wrapping the date in an optional gives both branches a common type; an unset moment stays unset.
std::optional<QDate> dateOf(const std::optional<QDateTime> &moment)
{
    return moment ? std::optional(moment->date()) : std::nullopt;
}

QPixmap crossIcon()
{
    return linePixmap(Theme::kTextSecondary, 16, [](QPainter &p) {
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
    });
}

} // namespace

// Pointers to widgets and layouts that the constructor builds. Qt's parent tree owns them, so this
// struct frees nothing.
struct CreateProjectDialog::Ui
{
    ProdField *machine = nullptr;
    ProdField *num = nullptr;
    ProdField *customer = nullptr;
    ProdField *city = nullptr;
    ProdDateField *shipDate = nullptr;
    QLabel *count = nullptr;
    QLabel *noNodes = nullptr;
    QVBoxLayout *rows = nullptr;
    QLabel *error = nullptr;
};

// A given project switches the dialog to editing and fills the fields. Rows can be added only
// after ui->noNodes and ui->rows exist, because addRow() uses both, so the filling comes at the
// end.
CreateProjectDialog::CreateProjectDialog(std::optional<ProdProject> project, const QList<ProdItem> &nodes,
                                         QWidget *parent)
    : CardDialog(parent), ui(std::make_unique<Ui>()), m_edit(project.has_value())
{
    setModal(true);
    setObjectName(u"createProject"_s);
    setWindowTitle(m_edit ? u"Изменить проект"_s : u"Создать проект"_s);
    setMaximumSize(kMaxWidth, kMaxHeight);
    resize(kMaxWidth, kMaxHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 18, 1, 16);
    outer->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(22, 0, 22, 0);
    auto *icon = new QLabel(this);
    icon->setPixmap(prodIcon(ProdIcon::AddBox, Theme::kAccent, 22));
    header->addWidget(icon);
    auto *title = styledLabel(m_edit ? u"ИЗМЕНИТЬ ПРОЕКТ"_s : u"СОЗДАТЬ ПРОЕКТ"_s, Theme::kText, 18, true,
                              this, u"dialogTitle"_s);
    QFont titleFont = title->font();
    titleFont.setFamily(QString::fromLatin1(Theme::kCaptionFamily));
    title->setFont(titleFont);
    header->addWidget(title, 1);
    outer->addLayout(header);

    auto *column = launchScrollColumn(outer, this, u"formContent"_s, QMargins(22, 0, 22, 8));
    column->setSpacing(10);
    // The scrolled widget, not the dialog, is the parent of the fields, so that they scroll along
    // with the form.
    QWidget *content = column->parentWidget();

    ui->machine = new ProdField(u"Название станка"_s, {}, content);
    ui->machine->setObjectName(u"machine"_s);
    // The number cannot be changed while editing, yet it is still filled in below, as submit()
    // reads it from this field and refuses an empty one.
    ui->num = new ProdField(u"Номер проекта"_s, {.digitsOnly = true, .readOnly = m_edit}, content);
    ui->num->setObjectName(u"num"_s);
    ui->customer = new ProdField(u"Наименование заказчика"_s, {}, content);
    ui->customer->setObjectName(u"customer"_s);
    ui->city = new ProdField(u"Название города"_s, {}, content);
    ui->city->setObjectName(u"city"_s);
    // Starts without a value, since refresh() supplies it. The second callback clears the stored
    // date first and then redraws, because m_shipDate and not the field holds the date.
    ui->shipDate = new ProdDateField(
        u"Дата отгрузки"_s, std::nullopt, [this] { pickShipDate(); },
        [this] {
            m_shipDate.reset();
            refresh();
        },
        false, content);
    ui->shipDate->setObjectName(u"shipDate"_s);
    for (QWidget *field : {static_cast<QWidget *>(ui->machine), static_cast<QWidget *>(ui->num),
                           static_cast<QWidget *>(ui->customer), static_cast<QWidget *>(ui->city),
                           static_cast<QWidget *>(ui->shipDate)})
        column->addWidget(field);

    column->addWidget(dividerLine(Theme::kBorder, content));

    auto *nodesHead = new QHBoxLayout;
    nodesHead->setSpacing(8);
    nodesHead->addWidget(styledLabel(u"УЗЛЫ"_s, Theme::kText, 14, true, content));
    ui->count = styledLabel(QString(), Theme::kTextSecondary, 13, false, content, u"nodeCount"_s);
    nodesHead->addWidget(ui->count);
    auto *hint = styledLabel(u"номер и дата готовности КД — название придёт из таблицы"_s,
                             Theme::kTextSecondary, 12, false, content);
    QFont hintFont = hint->font();
    hintFont.setItalic(true);
    hint->setFont(hintFont);
    hint->setWordWrap(true);
    nodesHead->addWidget(hint, 1);
    auto *add = dialogTextButton(content, u"ДОБАВИТЬ УЗЛЫ"_s, Theme::kAccent, QFont::DemiBold);
    add->setIcon(linePixmap(Theme::kAccent, 16, [](QPainter &p) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    }));
    add->setObjectName(u"addNode"_s);
    // A row added by hand is marked as not existing, which lets submit() skip it if its number is
    // left blank.
    connect(add, &QPushButton::clicked, this, [this] {
        addRow({}, {}, std::nullopt, false);
        refresh();
    });
    nodesHead->addWidget(add);
    column->addLayout(nodesHead);

    ui->noNodes = styledLabel(u"Узлов пока нет. Их можно добавить и позже."_s, Theme::kTextSecondary, 13,
                              false, content, u"noNodes"_s);
    column->addWidget(ui->noNodes);
    ui->rows = new QVBoxLayout;
    ui->rows->setSpacing(10);
    column->addLayout(ui->rows);
    column->addStretch(1);

    const LaunchFooter footer = addLaunchFooter(outer, this, Theme::kAccent, u"formError"_s,
                                                m_edit ? u"СОХРАНИТЬ"_s : u"СОЗДАТЬ"_s, u"submit"_s);
    ui->error = footer.note;
    connect(footer.primary, &QPushButton::clicked, this, &CreateProjectDialog::submit);

    if (project) {
        ui->machine->setText(project->machine);
        ui->num->setText(project->num);
        ui->customer->setText(project->customer);
        ui->city->setText(project->city);
        m_shipDate = localDay(project->shipDate);
    }
    // These nodes are already part of the project, so they are marked as existing and submit()
    // insists on their numbers.
    for (const ProdItem &node : nodes)
        addRow(node.nodeNum, node.name, localDay(node.dueDate), true);
    // Needed once even for an empty form: it sets the count, the note about missing nodes and the
    // dates loaded above.
    refresh();
}

// Defined here, where Ui is complete, because the unique_ptr has to be able to delete it.
CreateProjectDialog::~CreateProjectDialog() = default;

// A day set through setToday() takes the place of the system date, which is otherwise read anew at
// each call.
QDate CreateProjectDialog::today() const
{
    return m_today.value_or(QDate::currentDate());
}

// The returned reference points into m_rows and holds only until rows are next added or removed.
NodeDraft &CreateProjectDialog::addRow(const QString &num, const QString &name, std::optional<QDateTime> date,
                                       bool existing)
{
    // The note about missing nodes sits in the scrolled content, so its parent is the right one
    // for the rows too.
    auto *row = new QWidget(ui->noNodes->parentWidget());
    row->setObjectName(u"nodeRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *numField = new ProdField(u"Номер узла"_s, {.digitsOnly = true, .compact = true}, row);
    numField->setObjectName(u"nodeNum"_s);
    numField->setFixedWidth(140);
    numField->setText(num);
    line->addWidget(numField);
    // The callback carries the row widget and not the draft, because drafts shift when the list
    // changes. Unlike the shipping date, a node's date gets no clearing callback.
    auto *dateField = new ProdDateField(
        u"Дата готовности КД"_s, date, [this, row] { pickNodeDate(row); }, {}, true, row);
    dateField->setObjectName(u"nodeDate"_s);
    line->addWidget(dateField, 1);
    auto *remove = new QToolButton(row);
    remove->setObjectName(u"removeNode"_s);
    remove->setIcon(crossIcon());
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setToolTip(u"Убрать узел"_s);
    connect(remove, &QToolButton::clicked, this, [this, row] {
        removeRow(row);
        refresh();
    });
    line->addWidget(remove);
    ui->rows->addWidget(row);
    // The name has no field in the row; it is kept here so that submit() can send it back with the
    // node.
    m_rows.append(NodeDraft{numField, dateField, row, name, date, existing});
    return m_rows.last();
}

// Drops the draft and its widgets together; an unknown row changes nothing. The caller has to
// refresh() for the count and the note.
void CreateProjectDialog::removeRow(QWidget *row)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].row == row) {
            // The draft goes first, so that no entry in m_rows points to a widget about to be
            // deleted. The loop must end after this, as the indexes have shifted.
            m_rows.removeAt(i);
            // Its own cross is still on the stack: take it out of the dialog now, free it later.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
            return;
        }
    }
}

// Returns null for a row already removed. The pointer leads into m_rows, so look it up again after
// anything that may add or remove rows.
NodeDraft *CreateProjectDialog::draftOf(QWidget *row)
{
    for (NodeDraft &draft : m_rows) {
        if (draft.row == row)
            return &draft;
    }
    return nullptr;
}

// Goes one way, from the stored state to the widgets. The typed numbers are not touched, since
// they live in their fields.
void CreateProjectDialog::refresh()
{
    ui->shipDate->setValue(m_shipDate);
    ui->count->setText(QString::number(m_rows.size()));
    ui->noNodes->setVisible(m_rows.isEmpty());
    // Read as const so that the loop does not detach the shared list; the field pointers can still
    // be used to set values.
    for (const NodeDraft &draft : std::as_const(m_rows))
        draft.dateField->setValue(draft.date);
}

void CreateProjectDialog::setError(const QString &text)
{
    ui->error->setText(text);
}

QCoro::Task<> CreateProjectDialog::pickShipDate()
{
    QPointer self(this);
    const QDate day = today();
    // The range runs from 1 January of last year to 1 January five years ahead: for a day in 2025,
    // from 1 January 2024 to 1 January 2030.
    const auto first = dayStart(QDate(day.year() - 1, 1, 1));
    const auto last = dayStart(QDate(day.year() + 5, 1, 1));
    const auto initial = m_shipDate.value_or(dayStart(day));
    const auto title = u"Дата отгрузки"_s;
    const std::optional<QDateTime> chosen = co_await pickDateDoubleClick(this, first, initial, last, title);
    // The dialog may be gone by the time the picker answers, so self is tested before any member
    // is used. A cancelled choice leaves the old date in place.
    if (!self || !chosen)
        co_return;
    m_shipDate = *chosen;
    refresh();
}

QCoro::Task<> CreateProjectDialog::pickNodeDate(QWidget *row)
{
    QPointer self(this);
    const NodeDraft *draft = draftOf(row);
    if (!draft)
        co_return;
    const QDate day = today();
    const auto first = dayStart(QDate(day.year() - 1, 1, 1));
    const auto last = dayStart(QDate(day.year() + 5, 1, 1));
    // Starts from the node's own date, else from the shipping date, else from today. A node
    // without a date in a project shipping on 10 May opens at 10 May.
    const auto initial = draft->date.value_or(m_shipDate.value_or(dayStart(day)));
    const auto title = u"Дата готовности КД"_s;
    // The draft pointer must not be used past this wait, because rows added or removed meanwhile
    // can move the list's elements.
    const std::optional<QDateTime> chosen = co_await pickDateDoubleClick(this, first, initial, last, title);
    // The row may have been removed while the picker was open.
    NodeDraft *picked = self ? draftOf(row) : nullptr;
    if (!picked || !chosen)
        co_return;
    picked->date = *chosen;
    refresh();
}

// Checks the fields in order and stops at the first problem, leaving the dialog open with the
// message. m_answer is written only after every check has passed.
void CreateProjectDialog::submit()
{
    const QString machine = ui->machine->text().trimmed();
    if (machine.isEmpty())
        return setError(u"Не заполнено название станка."_s);
    const QString num = ui->num->text().trimmed();
    if (num.isEmpty())
        return setError(u"Не заполнен номер проекта."_s);
    QList<NewProjectNode> nodes;
    // Numbers are compared as trimmed text, so "07" and "7" count as two different nodes.
    QSet<QString> seen;
    for (const NodeDraft &draft : std::as_const(m_rows)) {
        const QString nodeNum = draft.num->text().trimmed();
        if (nodeNum.isEmpty()) {
            // The server replaces the whole node list on save: leaving out an existing node would delete it
            // and its load, so such a row must get its number back or be removed with its cross.
            if (draft.existing)
                return setError(u"У узла не заполнен номер."_s);
            // A new row left without a number is dropped from the answer, together with any date
            // picked in it.
            continue;
        }
        if (seen.contains(nodeNum))
            return setError(u"Узел с номером "_s + nodeNum + u" введён дважды."_s);
        seen.insert(nodeNum);
        nodes.append(NewProjectNode{nodeNum, draft.name.trimmed(), dateOf(draft.date)});
    }
    // Has to be filled before accept(), because ask() reads it once the dialog has closed.
    // Customer, city and shipping date may be empty, and so may the node list.
    m_answer = NewProjectForm{.num = num,
                              .machine = machine,
                              .customer = ui->customer->text().trimmed(),
                              .city = ui->city->text().trimmed(),
                              .shipDate = dateOf(m_shipDate),
                              .nodes = nodes};
    accept();
}

// Creates the dialog over the window of the given context, or without a parent if that is null.
// Project and nodes are taken by value, so the coroutine owns its copies.
QCoro::Task<std::optional<NewProjectForm>> CreateProjectDialog::ask(QWidget *context,
                                                                    std::optional<ProdProject> project,
                                                                    QList<ProdItem> nodes,
                                                                    std::optional<QDate> today)
{
    QPointer<CreateProjectDialog> dialog =
        new CreateProjectDialog(std::move(project), nodes, context ? context->window() : nullptr);
    // Set before the dialog opens, so that the first picker already uses this day.
    if (today)
        dialog->setToday(*today);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once; the wait below suspends the coroutine instead of blocking in a
    // nested event loop.
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    // The pointer turns null if the dialog is destroyed, for example along with its parent, and
    // that counts as a cancelled form.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->answer();
}
