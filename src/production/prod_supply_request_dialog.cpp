/*
 * Builds a modal form that sends the picked parts off as a supply task, and keeps itself open
 * until that send is over. The constructor builds the widgets, then loadDicts() reads the lists
 * for the pickers and swaps the spinner page for the form. What the person enters lives in State
 * or in the two text fields, and refresh() redraws the controls from it after a change. submit()
 * takes a flight for the title and author, creates the task, ties the parts to it under a second
 * flight, and only then lets both go. sentOut() looks the first flight up in the shared register,
 * and that is what blocks closing meanwhile.
 */
#include "production/prod_supply_request_dialog.h"

#include "core/net/action.h"
#include "core/records/dict_api.h"
#include "core/records/prod_api.h"
#include "core/records/task_api.h"
#include "core/records/task_create_api.h"
#include "core/ui/bring_into_view.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_state.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/spinner.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "production/prod_icons.h"
#include "shared/q_date_picker.h"
#include "shared/task_icons.h"
#include "shared/task_list_icons.h"
#include "tasks/proekt_shares.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A list of exactly 8 still gets the menu, and one of 9 the search. pick() and the icon chosen in
// refresh() both compare with this number, so the box shows beforehand which of the two will open.
constexpr int kMenuLimit = 8; // longer lists open the search dialog
// Shown in the locked box and sent with the task. The footer text in refresh() spells the same
// word out by itself, so a change here has to be made there too.
const auto kZakazchik = u"УТО"_s;

QLabel *caps(const QString &text, QWidget *parent)
{
    return styledLabel(text, Theme::kTextSecondary, 11, true, parent);
}

// A caps label with an optional grey hint beside it, and the control below.
QWidget *field(const QString &label, QWidget *control, QWidget *parent, const QString &hint = {})
{
    auto *host = new QWidget(parent);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->addWidget(caps(label, host));
    if (!hint.isEmpty())
        top->addWidget(styledLabel(hint, Theme::kTextSecondary, 11, false, host));
    top->addStretch(1);
    column->addLayout(top);
    column->addWidget(control);
    return host;
}

// Comes back without text or style sheet: the pickers get theirs from showValue() on each
// refresh(), the fixed customer box sets its own.
QPushButton *box(const QString &name, const QIcon &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setLayoutDirection(Qt::RightToLeft); // the icon at the right edge
    button->setIcon(icon);
    button->setMinimumHeight(40);
    return button;
}

// No value shows the placeholder in the secondary colour. A value that is present but empty still
// counts as a value and leaves the box blank.
void showValue(QPushButton *button, const std::optional<QString> &value, const QString &placeholder)
{
    button->setText(value.value_or(placeholder));
    button->setStyleSheet(
        u"QPushButton{text-align:left;padding:0 12px;border:1px solid %1;border-radius:8px;"
        "background:%2;color:%3;}"_s.arg(Theme::css(Theme::kBorder), Theme::css(Theme::kBackground),
                                         Theme::css(value ? Theme::kText : Theme::kTextSecondary)));
}

} // namespace

// Kept behind the header's unique_ptr, so the widgets and record types used here stay out of the
// header.
struct ProdSupplyRequestDialog::State
{
    QList<ProdSupplyLine> lines;
    std::optional<QString> projectNum;
    QString taskTitle;
    QString email;

    SearchDicts dicts;
    QList<Employee> employees;
    QStringList employeeOptions;
    QList<ProektItem> proekty;
    // Starts with one blank row because takeProekty() and submit() call rows.first(), which needs
    // a list that is not empty.
    QList<ProektShareRow> rows{ProektShareRow{}};
    std::optional<QString> prioritet;
    std::optional<int> assignee; // index into employees: namesakes stay apart
    std::optional<QDate> deadline;
    // The request sent from here: out, its parts tied and all, while the register holds its key.
    Api::ActionKey sent;
    QString error;

    // Page 0 is the spinner and page 1 the form. refresh() switches by these indexes, so the order
    // in which the pages are added matters.
    QStackedWidget *body = nullptr;
    QLineEdit *title = nullptr;
    QPlainTextEdit *text = nullptr;
    QWidget *sharesHost = nullptr;
    // Null until takeProekty() has run once, which is why refresh() checks it before use.
    ProektSharesField *shares = nullptr;
    ChoicesFailedLine *choicesFailed = nullptr;
    // Once read, an empty dictionary or staff list is empty indeed.
    ReadStatus dictsRead;
    ReadStatus employeesRead;
    // The form waits for its lists, which are read one after another and taken together: until the first is
    // taken, none is.
    bool reading() const { return dictsRead.stage() == ReadStatus::Stage::Reading; }
    QPushButton *prioritetBox = nullptr;
    QPushButton *deadlineBox = nullptr;
    QPushButton *assigneeBox = nullptr;
    QFrame *errorBox = nullptr;
    QLabel *errorText = nullptr;
    QLabel *footer = nullptr;
    QToolButton *close = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *send = nullptr;
    Spinner *sendSpinner = nullptr;
};

ProdSupplyRequestDialog::ProdSupplyRequestDialog(QList<ProdSupplyLine> lines,
                                                 std::optional<QString> projectNum, QString taskTitle,
                                                 QString actorEmail, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    d->lines = std::move(lines);
    d->projectNum = std::move(projectNum);
    d->taskTitle = std::move(taskTitle);
    d->email = std::move(actorEmail);
    setModal(true);
    setWindowTitle(u"Заявка в снабжение"_s);
    setFixedWidth(720);
    // A parent window 1000 pixels high allows 880 here, and the form scrolls inside that. Without
    // a parent there is no such limit.
    if (parent)
        setMaximumHeight(int(parent->window()->height() * 0.88));
    setObjectName(u"supplyRequest"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    // Header.
    auto *header = new QHBoxLayout;
    auto *cart = new QLabel(this);
    cart->setPixmap(prodIcon(ProdIcon::Cart, Theme::kAccent, 24));
    header->addWidget(cart);
    auto *heading = new QVBoxLayout;
    auto *caption = styledLabel(u"ЗАЯВКА В ОТДЕЛ СНАБЖЕНИЯ"_s, Theme::kText, 15, true, this, u"heading"_s);
    caption->setFont(Theme::captionFont(15));
    heading->addWidget(caption);
    QString picked = u"Выделено позиций: "_s + QString::number(d->lines.size());
    if (!d->taskTitle.isEmpty())
        picked += u"   ·   "_s + d->taskTitle;
    heading->addWidget(styledLabel(picked, Theme::kTextSecondary, 12, false, this, u"picked"_s));
    header->addLayout(heading, 1);
    d->close = new QToolButton(this);
    d->close->setObjectName(u"close"_s);
    d->close->setAutoRaise(true);
    d->close->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 16));
    d->close->setToolTip(u"Закрыть"_s);
    connect(d->close, &QToolButton::clicked, this, &ProdSupplyRequestDialog::reject);
    header->addWidget(d->close, 0, Qt::AlignTop);
    layout->addLayout(header);

    // The lists to choose from that failed to read are said above the form, in view however far it scrolls.
    d->choicesFailed = new ChoicesFailedLine(this);
    layout->addWidget(d->choicesFailed);
    d->body = new QStackedWidget(this);
    auto *loadingPage = new QWidget(d->body);
    auto *loadingBox = new QVBoxLayout(loadingPage);
    loadingBox->addWidget(new Spinner(32, loadingPage), 0, Qt::AlignCenter);
    d->body->addWidget(loadingPage);
    layout->addWidget(d->body, 1);
    // Called after the loading page was added, so that the form becomes page 1.
    buildForm();

    // Footer.
    auto *footer = new QHBoxLayout;
    d->footer = styledLabel(QString(), Theme::kTextSecondary, 12, false, this, u"footer"_s);
    footer->addWidget(d->footer, 1);
    d->cancel = new QPushButton(u"Отмена"_s, this);
    d->cancel->setObjectName(u"cancel"_s);
    d->cancel->setFlat(true);
    connect(d->cancel, &QPushButton::clicked, this, &ProdSupplyRequestDialog::reject);
    footer->addWidget(d->cancel);
    d->sendSpinner = new Spinner(14, Qt::white, this);
    d->sendSpinner->hide();
    footer->addWidget(d->sendSpinner);
    d->send = new QPushButton(this);
    d->send->setObjectName(u"send"_s);
    d->send->setDefault(true);
    d->send->setMinimumHeight(36);
    d->send->setIcon(taskIcon(TaskIcon::send, Qt::white, 16));
    connect(d->send, &QPushButton::clicked, this, [this] { submit(); });
    footer->addWidget(d->send);
    layout->addLayout(footer);

    // Filled in only now: buildForm() has already connected textChanged to refresh(), which writes
    // to the footer, the send button and its spinner. Set any earlier, these texts would make it
    // reach for widgets that are still null.
    d->title->setText(ProdSupplyText::defaultTitle(d->lines, d->taskTitle));
    d->text->setPlainText(ProdSupplyText::defaultText(d->lines, d->projectNum));
    // A request of this title out from any dialog, this one closed and opened again included, shows here.
    followFlights(
        this, [this](const Api::ActionKey &key) { return key.action == u"task.create"; },
        [this] { refresh(); });
    // loadDicts() runs at once up to its first co_await, so the controls get their first state
    // before anything is asked for.
    refresh();
    loadDicts();
}

// Defined here, where State is a complete type; the header only declares it, and unique_ptr could
// not delete it there.
ProdSupplyRequestDialog::~ProdSupplyRequestDialog() = default;

// Builds all of page 1 except the project shares. They are made from the project list, so only an
// empty host is put in their place for takeProekty() to fill.
void ProdSupplyRequestDialog::buildForm()
{
    auto *scroll = new QScrollArea(d->body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Has no parent yet; setWidget() at the end hands it to the scroll area, which then owns it.
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(14);

    // What goes into the request.
    auto *linesBox = new QFrame(form);
    linesBox->setObjectName(u"linesBox"_s);
    linesBox->setStyleSheet(
        u"#linesBox{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(Theme::kBorder)));
    auto *linesColumn = new QVBoxLayout(linesBox);
    auto *linesTop = new QHBoxLayout;
    linesTop->addWidget(caps(u"ЧТО УХОДИТ В ЗАЯВКУ"_s, linesBox));
    linesTop->addStretch(1);
    const int dxf = ProdSupplyText::dxfCount(d->lines);
    linesTop->addWidget(
        dxf == 0 ? styledLabel(u"чертежей DXF по этим позициям нет"_s, Theme::kTextSecondary, 11, false,
                               linesBox, u"dxfNote"_s)
                 : styledLabel(u"чертежей DXF: "_s + QString::number(dxf) + u" — приложатся сами"_s,
                               Theme::kSuccess, 11, false, linesBox, u"dxfNote"_s));
    linesColumn->addLayout(linesTop);
    auto *model = new QStandardItemModel(linesBox);
    int number = 0;
    // The third part with quantity 2.5 and unit "кг" ends up as "3.", its name, its designation
    // and "2.5 кг". The trim drops the space left behind the number when the unit is empty.
    for (const ProdSupplyLine &line : d->lines) {
        const QString text = QString::number(++number) + u".  "_s + line.name + u"   "_s + line.designation +
                             u"   "_s + (ProdSupplyText::qty(line.qty) + u' ' + line.unit).trimmed();
        auto *item =
            new QStandardItem(line.hasDxf ? taskIcon(TaskIcon::paperClip, Theme::kSuccess, 14) : QIcon(),
                              line.hasDxf ? text : text + u"   —"_s);
        item->setEditable(false);
        model->appendRow(item);
    }
    auto *list = new QListView(linesBox);
    list->setObjectName(u"lines"_s);
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setMaximumHeight(168);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    linesColumn->addWidget(list);
    column->addWidget(linesBox);

    d->title = new QLineEdit(form);
    d->title->setObjectName(u"title"_s);
    d->title->setPlaceholderText(u"Коротко, о чём заявка"_s);
    // The title is part of createKey(), so an edit can change not only whether the form is
    // complete but also whether a request of that title counts as already out.
    connect(d->title, &QLineEdit::textChanged, this, &ProdSupplyRequestDialog::refresh);
    column->addWidget(field(u"НАЗВАНИЕ ЗАЯВКИ"_s, d->title, form));

    auto *rowOne = new QHBoxLayout;
    // The box is disabled (the customer is fixed), but its lock must not fade with it.
    const QPixmap lock = prodIcon(ProdIcon::Lock, Theme::kTextSecondary, 16);
    QIcon lockIcon(lock);
    lockIcon.addPixmap(lock, QIcon::Disabled);
    auto *zakazchik = box(u"zakazchik"_s, lockIcon, form);
    zakazchik->setText(kZakazchik);
    zakazchik->setEnabled(false);
    zakazchik->setStyleSheet(
        u"QPushButton{text-align:left;padding:0 12px;font-weight:bold;border:1px solid %1;"
        "border-radius:8px;color:%2;}"_s.arg(Theme::css(Theme::kBorder), Theme::css(Theme::kText)));
    rowOne->addWidget(field(u"ЗАКАЗЧИК"_s, zakazchik, form, u"заявка с участка"_s), 1);
    // The host keeps the place in the row, so a shares field that is deleted and built anew lands
    // in the same spot.
    d->sharesHost = new QWidget(form);
    new QVBoxLayout(d->sharesHost);
    d->sharesHost->layout()->setContentsMargins(0, 0, 0, 0);
    rowOne->addWidget(d->sharesHost, 1);
    column->addLayout(rowOne);

    auto *rowTwo = new QHBoxLayout;
    d->prioritetBox = box(u"prioritet"_s, QIcon(), form);
    connect(d->prioritetBox, &QPushButton::clicked, this, [this] {
        // The priority is stored as its text, which is what the task carries. The assignee below
        // is stored as an index instead.
        pick(d->prioritetBox, d->dicts.prioritety, d->prioritet, u"Выберите значение"_s, [this](int index) {
            d->prioritet = d->dicts.prioritety.value(index);
            refresh();
        });
    });
    rowTwo->addWidget(field(u"ПРИОРИТЕТ"_s, d->prioritetBox, form), 1);
    d->deadlineBox = box(u"deadline"_s, taskIcon(TaskIcon::calendar, Theme::kTextSecondary, 16), form);
    connect(d->deadlineBox, &QPushButton::clicked, this, [this] { pickDeadline(); });
    pickerKeys(d->deadlineBox, [this] { pickDeadline(); });
    rowTwo->addWidget(field(u"СРОК"_s, d->deadlineBox, form), 1);
    column->addLayout(rowTwo);

    d->assigneeBox = box(u"assignee"_s, QIcon(), form);
    connect(d->assigneeBox, &QPushButton::clicked, this, [this] {
        // pick() marks the current choice by its text, so the stored index is turned back into the
        // option it stands for.
        const std::optional<QString> current =
            d->assignee ? std::optional(d->employeeOptions.value(*d->assignee)) : std::nullopt;
        pick(d->assigneeBox, d->employeeOptions, current, u"ИСПОЛНИТЕЛЬ В СНАБЖЕНИИ"_s, [this](int index) {
            d->assignee = index;
            refresh();
        });
    });
    column->addWidget(field(u"ИСПОЛНИТЕЛЬ"_s, d->assigneeBox, form));

    d->text = new QPlainTextEdit(form);
    d->text->setObjectName(u"text"_s);
    const int line = d->text->fontMetrics().lineSpacing();
    // Between 8 and 14 lines of text plus 12 pixels: with a line spacing of 16 that is 140 to 236
    // pixels, after which the text scrolls.
    d->text->setMinimumHeight(line * 8 + 12);
    d->text->setMaximumHeight(line * 14 + 12);
    connect(d->text, &QPlainTextEdit::textChanged, this, &ProdSupplyRequestDialog::refresh);
    column->addWidget(
        field(u"ТЕКСТ ЗАЯВКИ"_s, d->text, form, u"Собран из выделенных строк — правьте, если нужно"_s));

    // Shown by refresh() only while d->error has text. It is the last thing in a form that may be
    // scrolled up, so submit() brings it into view after a failed creation.
    d->errorBox = new QFrame(form);
    d->errorBox->setObjectName(u"errorBox"_s);
    d->errorBox->setStyleSheet(
        u"#errorBox{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(Theme::kAccent)));
    auto *errorRow = new QHBoxLayout(d->errorBox);
    errorRow->setContentsMargins(10, 10, 10, 10);
    errorRow->setSpacing(8);
    auto *errorIcon = new QLabel(d->errorBox);
    errorIcon->setObjectName(u"errorIcon"_s);
    errorIcon->setPixmap(listPixmap(ListIcon::error, Theme::kAccent, 18));
    errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
    d->errorText = styledLabel(QString(), Theme::kAccent, 13, false, d->errorBox, u"error"_s);
    d->errorText->setWordWrap(true);
    errorRow->addWidget(d->errorText, 1);
    column->addWidget(d->errorBox);
    column->addStretch(1);
    scroll->setWidget(form);
    d->body->addWidget(scroll);
}

// Follows the title field as it is typed: "  Сталь " gives "Сталь|" and the author's e-mail. The
// trim matches the one in submit(), so the key names the title that is really sent. A later edit
// changes the result, hence the copy kept in d->sent.
Api::ActionKey ProdSupplyRequestDialog::createKey() const
{
    // A task is told apart by its title and its author.
    return {u"task.create"_s, d->title->text().trimmed() + u'|' + d->email};
}

// An empty action means that nothing was sent from here yet. d->sent is not cleared afterwards;
// whether the request is still out is for the register to say. It asks for the stored key, not for
// createKey(), so the answer does not depend on the title field.
bool ProdSupplyRequestDialog::sentOut() const
{
    return !d->sent.action.isEmpty() && Api::Flights::instance().underWay(d->sent);
}

// The wider of the two checks: it locks the form and stops a second send of the same title.
// reject() and closeEvent() ask sentOut(), since a request sent from elsewhere does not need this
// dialog to stay.
bool ProdSupplyRequestDialog::sending() const
{
    return sentOut() || Api::Flights::instance().underWay(createKey());
}

// Also the precondition of submit(), which dereferences the priority, the deadline and the
// assignee without checks of its own. A title or text of blanks alone counts as empty, because
// both are trimmed before they are sent.
bool ProdSupplyRequestDialog::canSend() const
{
    return !sending() && !d->reading() && !d->title->text().trimmed().isEmpty() &&
           ProektSharesField::valid(d->rows) && d->prioritet && d->deadline && d->assignee &&
           !d->text->toPlainText().trimmed().isEmpty();
}

// Call it after any change to State; nothing else brings the controls in line. It may run as often
// as needed: it does not write to the title or the text, whose textChanged signals lead here, so
// it cannot set itself off again.
void ProdSupplyRequestDialog::refresh()
{
    const bool idle = !sending();
    d->body->setCurrentIndex(d->reading() ? 0 : 1);
    d->close->setEnabled(idle);
    d->cancel->setEnabled(idle);
    d->title->setEnabled(idle);
    // Read-only where the title is disabled: a long text can still be scrolled and selected while
    // the request is out.
    d->text->setReadOnly(!idle);
    if (d->shares)
        d->shares->setEditingEnabled(idle);
    // A list that failed to read is no empty dictionary: the line above the form says why it offers nothing.
    const auto picker = [idle](QPushButton *button, const QStringList &options, bool read,
                               const std::optional<QString> &value, const QString &hint) {
        button->setEnabled(idle && !options.isEmpty());
        // Three cases: a list with options shows the hint, a list that was read and is empty says
        // so, and a list that failed to read keeps the hint on a disabled button.
        showValue(button, value, options.isEmpty() && read ? u"Справочник пуст"_s : hint);
        // Has to follow the same limit as pick(): the magnifier for 9 options or more, the chevron
        // for 8 or fewer.
        button->setIcon(prodIcon(options.size() > kMenuLimit ? ProdIcon::Search : ProdIcon::ChevronDown,
                                 Theme::kTextSecondary, 16));
    };
    picker(d->prioritetBox, d->dicts.prioritety, d->dictsRead.hasValue(), d->prioritet,
           u"Выберите приоритет"_s);
    picker(d->assigneeBox, d->employeeOptions, d->employeesRead.hasValue(),
           d->assignee ? std::optional(d->employeeOptions.value(*d->assignee)) : std::nullopt,
           u"Кому в снабжении"_s);
    d->deadlineBox->setEnabled(idle);
    showValue(d->deadlineBox,
              d->deadline ? std::optional(d->deadline->toString(u"dd.MM.yyyy"_s)) : std::nullopt,
              u"Выберите дату"_s);
    d->errorText->setText(d->error);
    d->errorBox->setVisible(!d->error.isEmpty());

    // False during a send as well, since canSend() begins with sending(). That is why the button
    // takes both flags: one for the send, one for the completeness of the form.
    const bool ready = canSend();
    d->footer->setText(ready ? u"Заказчик заявки — УТО, проставлен автоматически."_s
                             : u"Заполните все поля."_s);
    showUnderWay(d->send, !idle, ready);
    d->send->setText(!idle ? u"ОТПРАВЛЯЕМ…"_s : u"ПОДАТЬ ЗАЯВКУ"_s);
    d->send->setStyleSheet(
        u"QPushButton{background:%1;color:white;font-weight:bold;border:none;border-radius:8px;"
        "padding:0 18px;}"_s.arg(Theme::css(ready ? Theme::kAccent : Theme::kBorder)));
    d->sendSpinner->setVisible(!idle);
}

// Escape, the close button and the cancel button end up here. While this dialog's request is out
// they do nothing, so the parts still get tied to the task just created.
void ProdSupplyRequestDialog::reject()
{
    if (sentOut())
        return;
    QDialog::reject();
}

// The window's own close arrives as an event; it has to be ignored explicitly, or the window would
// go while submit() is still waiting.
void ProdSupplyRequestDialog::closeEvent(QCloseEvent *event)
{
    if (sentOut()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The dialog may be deleted during any of these waits, so each co_await is followed by a check of
// self before a member is touched. The answers are held in locals until the last one is in.
QCoro::Task<> ProdSupplyRequestDialog::loadDicts()
{
    QPointer self(this);
    const auto dicts = co_await ApiClient::fetchDicts();
    if (!self)
        co_return;
    const auto employees = co_await ApiClient::fetchEmployees();
    if (!self)
        co_return;
    const auto proekty = co_await ApiClient::proektList();
    if (!self)
        co_return;
    // No wait lies between these calls, so the form never appears with only part of its lists.
    // takeDicts() is the one that ends reading(), and the refresh() at the end turns the page.
    takeDicts(dicts);
    takeEmployees(employees);
    takeProekty(proekty);
    refresh();
}

// A list that failed to read leaves its pickers empty and says so, with a retry; one read again fills them
// without touching what was chosen meanwhile.
void ProdSupplyRequestDialog::takeDicts(const Api::Result<SearchDicts> &dicts)
{
    // A retry goes through the same method, so a second failure offers the retry once more. It has
    // to call refresh() itself, because loadDicts() is long finished by then.
    const auto again = [this](const Api::Result<SearchDicts> &answer) {
        takeDicts(answer);
        refresh();
    };
    // Noted before the early return below, so a failed answer is recorded too and not only a good
    // one.
    d->dictsRead.noteRead(dicts);
    if (!d->choicesFailed->take(dicts, ApiClient::fetchDicts, again))
        return;
    d->dicts = *dicts;
}

void ProdSupplyRequestDialog::takeEmployees(const Api::Result<QList<Employee>> &employees)
{
    const auto again = [this](const Api::Result<QList<Employee>> &answer) {
        takeEmployees(answer);
        refresh();
    };
    d->employeesRead.noteRead(employees);
    if (!d->choicesFailed->take(employees, ApiClient::fetchEmployees, again))
        return;
    // Both lists are replaced together and run index for index; d->assignee points into either of
    // them.
    d->employees = *employees;
    d->employeeOptions = ProdSupplyText::employeeOptions(d->employees);
}

void ProdSupplyRequestDialog::takeProekty(const Api::Result<QList<ProektItem>> &proekty)
{
    const auto again = [this](const Api::Result<QList<ProektItem>> &answer) {
        takeProekty(answer);
        refresh();
    };
    const bool read = d->choicesFailed->take(proekty, ApiClient::proektList, again);
    // The guess is made only while the first row has no project, so a list read on a later retry
    // does not overwrite what the person entered in the meantime.
    if (read) {
        d->proekty = *proekty;
        if (!d->rows.first().proekt)
            d->rows.first().proekt = ProdSupplyText::guessProekt(d->proekty, d->projectNum);
    }
    // The shares take typed project numbers without the directory; a directory read later goes under them.
    if (d->shares && !read)
        return;
    // Reached on the first call, whatever the answer, and on a later one that was read. The first
    // time the pointer is null and delete does nothing. After that the old field goes and a new
    // one is built from the same d->rows, now with the directory behind it.
    delete d->shares;
    d->shares = new ProektSharesField(
        d->proekty, d->rows, [this] { refresh(); }, !sending(), d->sharesHost);
    d->sharesHost->layout()->addWidget(d->shares);
}

// The arguments are taken by value because they must live in the coroutine: a reference to the
// caller's temporary would dangle once the search dialog is awaited. The box is used only in the
// menu branch, which does not wait. Whichever way the person picks, chosen gets an index into
// options.
QCoro::Task<> ProdSupplyRequestDialog::pick(QPushButton *box, QStringList options,
                                            std::optional<QString> current, QString searchTitle,
                                            std::function<void(int)> chosen)
{
    if (options.size() <= kMenuLimit) {
        auto *menu = new QMenu(box);
        menu->setObjectName(u"pickerMenu"_s);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setMinimumWidth(std::max(240, box->width()));
        menu->setMaximumHeight(340);
        // The coroutine ends right after the popup, so each action carries its own copy of chosen
        // and its index. With the dialog as the context object, a click cannot reach it once it is
        // destroyed.
        for (int i = 0; i < options.size(); ++i)
            menu->addAction(options.at(i), this, [chosen, i] { chosen(i); });
        menu->popup(box->mapToGlobal(QPoint(0, box->height())));
        co_return;
    }
    QPointer self(this);
    SearchPickLook look{.title = searchTitle,
                        .hint = u"Поиск по первым буквам"_s,
                        .width = 440,
                        .maxHeight = 520,
                        .countFooter = true};
    const std::optional<QString> label = co_await ProektSearchDialog::choose(this, options, current, look);
    // Checked again after the wait: a request of this title may have gone out while the search was
    // open, and the form is locked then.
    if (!self || !label || sending())
        co_return;
    // The search returns a label and indexOf() finds its first match, so equal labels would all
    // lead to the first of them. The assignee options avoid that by adding the e-mail for
    // namesakes.
    const int index = int(options.indexOf(*label));
    if (index >= 0)
        chosen(index);
}

QCoro::Task<> ProdSupplyRequestDialog::pickDeadline()
{
    QPointer self(this);
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Opens on the day already chosen, or three days from now; the choice runs from today to 730
    // days ahead.
    const QDateTime initial = d->deadline ? QDateTime(*d->deadline, QTime(0, 0)) : today.addDays(3);
    const std::optional<QDateTime> day =
        co_await pickDateDoubleClick(this, today, initial, today.addDays(730), u"Срок поставки"_s);
    if (!self || !day || sending())
        co_return;
    // Only the day is kept. The hour is added by deadlineMillis() when the request is sent.
    d->deadline = day->date();
    refresh();
}

// The steps depend on one another: take the flight, note which tasks of this title exist, create
// the task, settle an answer that did not come, tie the parts, release both flights, report. As in
// loadDicts(), self is checked after each wait, and the coroutine just ends when the dialog is
// gone.
QCoro::Task<> ProdSupplyRequestDialog::submit()
{
    if (!canSend())
        co_return;
    d->error.clear();
    QPointer self(this);
    // What was typed and chosen is copied into locals before the first wait, so nothing that
    // changes in the form later can alter the request under way.
    const Employee assignee = d->employees.at(*d->assignee);
    NewSupplyTask task{.assigneeId = assignee.id,
                       .assigneeName = assignee.name,
                       .deadline = ProdSupplyText::deadlineMillis(*d->deadline),
                       .prioritet = *d->prioritet,
                       .proekt =
                           ProdSupplyText::numOf(d->proekty, d->rows.first().proekt.value_or(QString())),
                       .proekty = ProektSharesField::payload(d->rows, d->proekty),
                       .taskText = d->text->toPlainText().trimmed(),
                       .title = d->title->text().trimmed(),
                       .zakazchik = kZakazchik};
    const QString email = d->email;
    // Held until the parts are tied: the dialog shows it out to the end.
    const Api::ActionKey key = createKey();
    // Stored before the flight is taken, so that sentOut() answers true from the moment the
    // register holds the key.
    d->sent = key;
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    refresh();
    // No flight means nothing was sent. If the key is out elsewhere the form says so; otherwise it
    // just goes back to its idle state without a message.
    if (!flight) {
        d->error =
            Api::Flights::instance().underWay(key) ? QString::fromUtf8(Api::kActionUnderWay) : QString();
        refresh();
        co_return;
    }
    // The author's requests of this title before the send: one beside them after a send with no answer is
    // this one. Without this read none tells, and the person is told it may have been created.
    const Api::Result<QSet<qint64>> before = co_await ApiClient::authoredTaskIds(email, task.title);
    if (!self)
        co_return;
    Api::Result<CreatedTask> created = co_await ApiClient::createSupplyTask(*flight, email, task);
    if (!self)
        co_return;
    // Shared between this coroutine and the look: when the look finds the created task, it leaves
    // it here, and it is read back once settleAction() is through.
    const auto found = std::make_shared<std::optional<CreatedTask>>();
    const Api::DoneLook look =
        before ? ApiClient::createdTaskLook(email, task.title, *before, found) : Api::DoneLook{};
    // settleAction() deals only in success or failure, so the created task is dropped from this
    // copy while an error is passed on.
    const Api::Result<> sent = created.map([](const CreatedTask &) {});
    const Api::Result<> ran = co_await settleAction(this, *flight, sent, look);
    if (!self)
        co_return;
    // The send brought no usable answer, yet the look found the task: from here on it counts as
    // created by this send, with the number and id that were found.
    if (ran && found->has_value())
        created = **found;
    // An answer without a positive savedId is treated as a failure too, because the parts could
    // not be tied to it.
    if (!created || created->savedId <= 0) {
        // Released before refresh(), or sending() would still be true and the form would stay
        // locked under the error. The entries are kept, so the person can send again.
        flight.reset();
        d->error = created ? u"Не удалось создать заявку."_s : ran.error().words;
        refresh();
        bringIntoView(d->errorBox);
        co_return;
    }
    QList<qint64> ids;
    for (const ProdSupplyLine &line : d->lines)
        ids << line.itemId;
    // The task is new: no other screen can hold its link out.
    const qint64 supplyTaskId = created->savedId;
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey linkKey{u"prod.supply-link"_s, ApiClient::taskRecord(supplyTaskId)};
    std::optional<Api::Flight> linkFlight = co_await takeFlight(this, linkKey);
    if (!self || !linkFlight)
        co_return;
    Api::Result<ProdLink> link = co_await ApiClient::prodSupplyLink(*linkFlight, supplyTaskId, ids, email);
    if (!self)
        co_return;
    // A refusal is a definite answer and goes straight to the report. With any other error the
    // parts may have been tied all the same, so that is looked up first.
    if (!link && !link.error().refused()) {
        // Linked without an answer, the drawings are in the request all the same.
        const Api::DoneLook look = ApiClient::prodSupplyLinked(supplyTaskId, ids);
        const Api::Result<> sent = Api::fail(link.error());
        const Api::Result<> linked = co_await settleAction(this, *linkFlight, sent, look);
        if (!self)
            co_return;
        if (linked)
            link = ProdLink{};
    }
    // Both go before the success window, so refresh() unlocks the form and sentOut() no longer
    // holds the dialog. The first flight was kept all through the tying, which is what kept it
    // open until now.
    linkFlight.reset();
    flight.reset();
    refresh();

    SuccessOptions options;
    options.bigNumberLabel = u"Заявка №"_s;
    // A failure to tie the parts does not undo the request: the task exists, so the success window
    // still appears, with the error as its extra line, and the dialog is accepted.
    if (!link) {
        options.extraLine = link.error().words;
        options.extraLineColor = Theme::kAccent;
    } else if (link->files >= 1) {
        options.extraLine = u"Чертежей приложено к заявке: "_s + QString::number(link->files);
        options.extraLineColor = Theme::kSuccess;
    }
    // A number below 1 is left out of the success window instead of being shown as the request's
    // number.
    const std::optional<qint64> number =
        created->quilmoNum >= 1 ? std::optional<qint64>(created->quilmoNum) : std::nullopt;
    const QString text =
        u"Позиций "_s + QString::number(d->lines.size()) +
        u". Детали получили статус «В РАБОТЕ · СНАБЖЕНИЕ» — они станут готовыми, когда снабжение "
        "закроет поставку на 100%."_s;
    co_await QSuccessDialog::success(this, number, text, u"Заявка подана в снабжение"_s, options);
    if (!self)
        co_return;
    accept();
}

QCoro::Task<bool> ProdSupplyRequestDialog::request(QWidget *context, QList<ProdSupplyLine> lines,
                                                   std::optional<QString> projectNum, QString taskTitle,
                                                   QString actorEmail)
{
    // The dialog deletes itself on closing, so it is held by a QPointer and not owned here.
    // Without a context it has no parent window.
    QPointer<ProdSupplyRequestDialog> dialog =
        new ProdSupplyRequestDialog(std::move(lines), std::move(projectNum), std::move(taskTitle),
                                    std::move(actorEmail), context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // open() returns at once, so the coroutine waits here for the closing. Afterwards only the
    // result code is used, not the dialog. submit() is the only caller of accept(), so Accepted
    // means that a task was created.
    const int result = co_await DialogClosed(dialog);
    co_return result == QDialog::Accepted;
}
