/*
 * Runs the form that sends a task to the payment plan: it gathers supplier, payer, date, invoice,
 * file and way of payment, checks them, and sends them. Handlers change the shared State and then
 * call refresh(), which redraws the widgets from it. The supplier and payer lists load as the
 * dialog opens, the supplier balances when that way is first chosen. submit() checks the input,
 * posts the invoice file to the task chat if there is one, and then moves the task, so a retry
 * after a failed move need not post the file again. Coroutines watch the dialog through a
 * QPointer, because it may be gone when they resume.
 */
#include "tasks/to_plan_dialog.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/records/currency.h"
#include "core/records/dict_api.h"
#include "core/records/supplier_pot.h"
#include "core/records/task_api.h"
#include "core/ui/accent_frame.h"
#include "core/ui/ask_question.h"
#include "core/ui/bring_into_view.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/elided_label.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/read_state.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/tinted_pill.h"
#include "shared/money.h"
#include "shared/outside_click.h"
#include "shared/q_date_picker.h"
#include "shared/task_icons.h"
#include "tasks/task_chat_files.h"
#include "tasks/task_rules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The list shows at most this many names; suppliers further down are reached by typing part of the
// name.
constexpr int kVisibleSuppliers = 25;
constexpr int kMaxWidth = 480;
constexpr int kMaxHeight = 720;
// The calendar ends on 31 December this many years after the current one: opened in 2030, it
// reaches 31.12.2033.
constexpr int kLastYearsAhead = 3;
constexpr int kSupplierListHeight = 180;
// These two texts are the button labels, part of the object names and the value sent as the plan's
// otk, so rewording one changes what the server receives.
const auto kOtkNeeded = u"Требует ОТК"_s;
const auto kOtkNotNeeded = u"Не требует ОТК"_s;

QLabel *caption(const QString &text, QWidget *parent)
{
    return styledLabel(text, Theme::kTextSecondary, 12, false, parent);
}

// The rule matches by object name, so the widget must carry the same name as is passed here, and
// its children do not get the border. When off, the empty string removes the style.
QString highlightCss(const QString &name, bool on)
{
    return on ? u"#%1 { border: 1px solid %2; border-radius: 8px; }"_s.arg(name, Theme::css(Theme::kAccent))
              : QString();
}

QLabel *explanation(const QString &text, QWidget *parent)
{
    auto *label = styledLabel(text, Theme::kTextSecondary, 11, false, parent);
    label->setWordWrap(true);
    label->setContentsMargins(24, 0, 0, 0);
    return label;
}

} // namespace

// Returns the first matches in the order of the register, ignoring case. A blank query matches
// everything, so an untouched search field still offers the top of the list.
QList<DictItem> visibleSuppliers(const QList<DictItem> &suppliers, const QString &query)
{
    QList<DictItem> shown;
    const bool all = query.trimmed().isEmpty();
    const QString needle = query.toLower();
    for (const DictItem &item : suppliers) {
        if (shown.size() >= kVisibleSuppliers)
            break;
        if (all || item.name.toLower().contains(needle))
            shown << item;
    }
    return shown;
}

// Gives the first problem found, in the order of the checks, or an empty string when the input may
// be sent. Work against a balance skips the invoice number, both sums and the file, but needs a
// chosen balance instead. dropStaleError() compares the returned text with the one on screen, so
// different problems need different texts.
QString toPlanInputError(const ToPlanInput &input)
{
    if (!input.supplier)
        return u"Выберите поставщика"_s;
    if (!input.payer || input.payer->trimmed().isEmpty())
        return u"Выберите плательщика"_s;
    if (!input.deliveryDate)
        return u"Укажите дату предполагаемой доставки"_s;
    if (!input.fromBalance && input.nomerScheta.trimmed().isEmpty())
        return u"Введите номер счёта"_s;
    if (input.fromBalance && input.potKey.isEmpty())
        return u"Выберите баланс поставщика, с которого списать."_s;
    // The sums are checked as typed text; turning them into the form the server takes is left to
    // moneyToWire() in submit().
    if (!input.fromBalance && !looksLikeMoney(input.summaScheta))
        return u"Сумма счёта набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    if (!input.fromBalance && !looksLikeMoney(input.summaKOplate))
        return u"Сумма к оплате набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    if (!input.fromBalance && !input.fileAttached && !input.withoutFile)
        return u"Приложите счёт или отметьте «Отправить без файла»."_s;
    return {};
}

// Opens the dialog and resumes the caller when it closes. The result is true only if the dialog
// was accepted, which submit() does after the task has moved; cancelling gives false.
QCoro::Task<bool> showToPlanDialog(QWidget *context, qint64 taskId, QString actorEmail)
{
    QWidget *window = context ? context->window() : nullptr;
    auto *dialog = new ToPlanDialog(taskId, actorEmail, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Opening sizes a window to at most two thirds of the screen; the form takes its full size where the
    // program's window has room for it.
    if (window)
        dialog->setMinimumSize(dialog->sizeHint().boundedTo(window->size()));
    openClosingOnOutsideClick(dialog, context);
    const int result = co_await DialogClosed(dialog);
    co_return result == QDialog::Accepted;
}

// What the dialog knows, and pointers to the widgets that show it. The widgets belong to their Qt
// parents, so these pointers own nothing, and they are null until buildForm() has run.
struct ToPlanDialog::State
{
    qint64 taskId = 0;
    QString actorEmail;

    QList<DictItem> suppliers;
    // The list alone cannot tell a register still on its way from one that failed or came back
    // empty; this status can, and refreshSuppliers() picks its page by it.
    ReadStatus suppliersRead;
    QStringList payers;
    ReadStatus payersRead;
    std::optional<QString> supplier;
    std::optional<QString> payer;
    // Unset means that neither button is pressed, which is allowed; the plan then carries an empty
    // string.
    std::optional<QString> otk;
    std::optional<QDate> deliveryDate;
    // A copy of the search text, kept by the field's textChanged handler.
    QString supQuery;
    QString currency = u"RUB"_s;
    // Having a value is what counts as "a file is attached" throughout the dialog, so even an
    // empty file counts.
    std::optional<QByteArray> fileBytes;
    QString fileName;
    bool filePosted = false; // this file is already in the task chat: a retry must not post it again
    bool withoutFile = false;
    bool isBalance = false;
    bool fromBalance = false;
    // Filled only while fromBalance is on; both setters of the ways clear it when that way is
    // left.
    QString potKey;
    QList<SupplierPot> pots;
    ReadStatus potsRead;
    // The invoice or the move to the plan is out, from this dialog or one opened before it: the flights hold
    // that state.
    bool sending() const
    {
        // The invoice flies under a record of its own, made from the task and the file name.
        // Asking for the task's record alone would leave the form looking idle while postInvoice()
        // runs.
        const Api::Flights &flights = Api::Flights::instance();
        return flights.recordUnderWay(ApiClient::taskRecord(taskId)) ||
               flights.underWay({u"task.chat-file"_s, ApiClient::taskFileRecord(taskId, fileName)});
    }
    QString error;
    bool errorOfCheck = false; // the error is the input check's, not the server's or the file's

    QStackedWidget *supplierLine = nullptr; // the search field or the chosen supplier
    QStackedWidget *supplierArea = nullptr; // what the search lists, of one height whatever it shows
    QLineEdit *search = nullptr;
    QLabel *suppliersLoading = nullptr;
    QListWidget *supplierList = nullptr;
    QWidget *supplierAreaBlank = nullptr;
    QWidget *chosenSupplier = nullptr;
    ElidedLabel *chosenName = nullptr;
    QComboBox *payerBox = nullptr;
    QPushButton *dateBox = nullptr;
    QWidget *invoiceBlock = nullptr;
    QLineEdit *nomer = nullptr;
    QLineEdit *summaScheta = nullptr;
    QLineEdit *summaKOplate = nullptr;
    QWidget *foreign = nullptr;
    QList<QPushButton *> currencyButtons;
    QList<QPushButton *> otkButtons;
    QWidget *fileBlock = nullptr;
    QPushButton *attach = nullptr;
    QCheckBox *withoutFileBox = nullptr;
    QWidget *fileLine = nullptr;
    ElidedLabel *fileLabel = nullptr;
    QCheckBox *isBalanceBox = nullptr;
    QCheckBox *fromBalanceBox = nullptr;
    QWidget *potsBlock = nullptr;
    QVBoxLayout *potsLayout = nullptr;
    ChoicesFailedLine *choicesFailed = nullptr; // the register of suppliers and the payers
    ChoicesFailedLine *potsFailed = nullptr;
    QLabel *errorLabel = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *send = nullptr;
};

ToPlanDialog::ToPlanDialog(qint64 taskId, const QString &actorEmail, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    // The task id has to be in place before the first refresh(), because sending() builds its keys
    // from it.
    d->taskId = taskId;
    d->actorEmail = actorEmail;
    setWindowTitle(u"Отправить в план оплат"_s);
    setMaximumSize(kMaxWidth, kMaxHeight);
    resize(kMaxWidth, kMaxHeight);
    // The widgets must exist before the loads below start: loadSuppliers() calls refresh() at
    // once, and that goes through nearly all of them.
    buildForm();
    // The task's sending out from any dialog shows here, and its end frees the form.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        if (key.record == ApiClient::taskRecord(d->taskId) ||
            key.record == ApiClient::taskFileRecord(d->taskId, d->fileName))
            refresh();
    });
    loadSuppliers(); // refreshes the form before it waits
    loadPayers();
}

// The members go right after this body, while the base class drops its connections only later. In
// between, a signal would run the constructor's lambda on a State already freed.
ToPlanDialog::~ToPlanDialog()
{
    // An action freed while the dialog goes (its check ends with it) must not refresh what is already gone.
    disconnect(&Api::Flights::instance(), nullptr, this, nullptr);
}

// Cancel and Esc come through here. While a sending is out the request is ignored, so the dialog
// is still there to show how it ended.
void ToPlanDialog::reject()
{
    if (d->sending())
        return;
    QDialog::reject();
}

// A fixed hint, since a scroll area's own hint says little about the form in it;
// showToPlanDialog() takes the minimum size from it.
QSize ToPlanDialog::sizeHint() const
{
    return {kMaxWidth, kMaxHeight};
}

bool ToPlanDialog::isSending() const
{
    return d->sending();
}

void ToPlanDialog::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    // Inside the card's border; its surface shows through the form.
    outer->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    // Only the form scrolls. The buttons are added to the outer layout below, so they stay in view
    // however long the form gets.
    outer->addWidget(scroll, 1);
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(22, 18, 22, 18);
    form->setSpacing(10);

    form->addWidget(styledLabel(u"Отправить в план оплат"_s, Theme::kText, 18, true, body, u"title"_s));
    // One line serves both the suppliers and the payers; each load hands it its own answer and its
    // own retry.
    d->choicesFailed = new ChoicesFailedLine(body);
    form->addWidget(d->choicesFailed);
    buildSupplier(body, form);
    buildPayerAndDate(body, form);
    buildInvoice(body, form);
    buildOtk(body, form);
    buildFile(body, form);
    buildWays(body, form);
    d->errorLabel = styledLabel(QString(), Theme::kAccent, 12, false, body, u"error"_s);
    d->errorLabel->setWordWrap(true);
    // Its line stays when the error goes: a form scrolled to its end would otherwise slide down under the
    // pointer.
    d->errorLabel->setMinimumHeight(d->errorLabel->fontMetrics().lineSpacing());
    form->addWidget(d->errorLabel);
    form->addStretch(1);

    buildButtons(outer);
}

// Supplier: a search with the list under it, or the chosen one. Both take the same room, so that choosing
// a supplier does not pull the payer and the sums up under the pointer.
void ToPlanDialog::buildSupplier(QWidget *body, QVBoxLayout *form)
{
    d->supplierLine = new QStackedWidget(body);
    d->supplierArea = new QStackedWidget(body);
    d->supplierArea->setFixedHeight(kSupplierListHeight);
    d->search = new QLineEdit(d->supplierLine);
    d->search->setObjectName(u"supplierSearch"_s);
    d->search->setPlaceholderText(u"Поиск поставщика…"_s);
    d->search->addAction(taskIcon(TaskIcon::search, Theme::kTextSecondary, 16), QLineEdit::LeadingPosition);
    connect(d->search, &QLineEdit::textChanged, this, [this](const QString &text) {
        d->supQuery = text;
        refreshSuppliers();
    });
    d->supplierLine->addWidget(d->search);
    d->suppliersLoading = caption(u"Загрузка реестра…"_s, d->supplierArea);
    d->suppliersLoading->setObjectName(u"suppliersLoading"_s);
    d->suppliersLoading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->supplierArea->addWidget(d->suppliersLoading);
    d->supplierList = new QListWidget(d->supplierArea);
    d->supplierList->setObjectName(u"supplierList"_s);
    // The supplier is set before the field is cleared, because clearing it runs refreshSuppliers()
    // at once. With a supplier chosen that call leaves the list alone; otherwise it would delete
    // the very item whose click is still being handled.
    const auto choose = [this](const QString &name) {
        d->supplier = name;
        d->supQuery.clear();
        d->search->clear();
        refresh();
    };
    // The lambda is copied into both handlers, as the local one is gone once this method returns.
    connect(d->supplierList, &QListWidget::itemClicked, this,
            [choose](QListWidgetItem *item) { choose(item->text()); });
    linkSearchKeys(d->search, d->supplierList,
                   [choose](const QModelIndex &index) { choose(index.data().toString()); });
    d->supplierArea->addWidget(d->supplierList);
    d->supplierAreaBlank = new QWidget(d->supplierArea);
    d->supplierArea->addWidget(d->supplierAreaBlank);
    d->chosenSupplier = new QWidget(d->supplierLine);
    d->chosenSupplier->setObjectName(u"chosenSupplier"_s);
    d->chosenSupplier->setAttribute(Qt::WA_StyledBackground);
    d->chosenSupplier->setStyleSheet(highlightCss(u"chosenSupplier"_s, true));
    auto *chosenRow = new QHBoxLayout(d->chosenSupplier);
    chosenRow->setContentsMargins(10, 6, 6, 6);
    auto *check = new QLabel(d->chosenSupplier);
    check->setPixmap(taskPixmap(TaskIcon::check, Theme::kAccent, 16));
    chosenRow->addWidget(check);
    d->chosenName = new ElidedLabel(QString(), d->chosenSupplier);
    d->chosenName->setObjectName(u"name"_s);
    chosenRow->addWidget(d->chosenName, 1);
    auto *clearSupplier = new QToolButton(d->chosenSupplier);
    clearSupplier->setObjectName(u"clearSupplier"_s);
    clearSupplier->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 14));
    clearSupplier->setAutoRaise(true);
    // The search text was already emptied when the supplier was chosen, so the list comes back
    // unfiltered.
    connect(clearSupplier, &QToolButton::clicked, this, [this] {
        d->supplier.reset();
        refresh();
    });
    chosenRow->addWidget(clearSupplier);
    d->supplierLine->addWidget(d->chosenSupplier);
    form->addWidget(d->supplierLine);
    form->addWidget(d->supplierArea);
}

// The payer and the delivery date.
void ToPlanDialog::buildPayerAndDate(QWidget *body, QVBoxLayout *form)
{
    form->addWidget(caption(u"Плательщик"_s, body));
    d->payerBox = new QComboBox(body);
    d->payerBox->setObjectName(u"payer"_s);
    // The activated signal comes from the user's choice alone. Filling the box in loadPayers()
    // also moves its index, and a handler on index changes would take that for a chosen payer.
    connect(d->payerBox, &QComboBox::activated, this, [this](int index) {
        d->payer = d->payerBox->itemText(index);
        refresh();
    });
    form->addWidget(d->payerBox);

    form->addWidget(caption(u"Дата предполагаемой доставки"_s, body));
    d->dateBox = new QPushButton(taskIcon(TaskIcon::truck, Theme::kTextSecondary, 16), QString(), body);
    d->dateBox->setObjectName(u"deliveryDate"_s);
    d->dateBox->setStyleSheet(u"text-align: left; padding: 6px 10px;"_s);
    connect(d->dateBox, &QPushButton::clicked, this, [this] { pickDate(); });
    pickerKeys(d->dateBox, [this] { pickDate(); });
    form->addWidget(d->dateBox);
}

// Invoice number, sums and currency (not in the work-against-balance way).
void ToPlanDialog::buildInvoice(QWidget *body, QVBoxLayout *form)
{
    d->invoiceBlock = new QWidget(body);
    auto *invoice = new QVBoxLayout(d->invoiceBlock);
    invoice->setContentsMargins(0, 0, 0, 0);
    invoice->setSpacing(8);
    const auto field = [this](const QString &name, const QString &hint) {
        auto *edit = new QLineEdit(d->invoiceBlock);
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        // This only suggests a keyboard to input methods and stops no letters, so
        // toPlanInputError() still has to judge the sums.
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        return edit;
    };
    d->nomer = field(u"nomerScheta"_s, u"Номер счёта"_s);
    // An invoice number may hold letters, so it gives up the number hint that the helper sets.
    d->nomer->setInputMethodHints(Qt::ImhNone);
    d->summaScheta = field(u"summaScheta"_s, u"Сумма счёта"_s);
    d->summaKOplate = field(u"summaKOplate"_s, u"Сумма к оплате"_s);
    for (QLineEdit *edit : {d->nomer, d->summaScheta, d->summaKOplate}) {
        invoice->addWidget(edit);
        // Typing changes nothing else in the form, so a full refresh() is not needed: it is enough
        // to drop an error that no longer holds and redraw its line.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            dropStaleError();
            showError();
        });
    }
    auto *currencyHead = new QHBoxLayout;
    currencyHead->addWidget(caption(u"Валюта платежа"_s, d->invoiceBlock));
    d->foreign = tintedPill(u"НЕ РУБЛИ"_s, Theme::kAmber, 10, {}, d->invoiceBlock);
    currencyHead->addWidget(d->foreign);
    currencyHead->addStretch(1);
    invoice->addLayout(currencyHead);
    auto *currencies = new QHBoxLayout;
    for (const Currency &entry : Currency::all()) {
        auto *button = new QPushButton(entry.sign + u"\n"_s + entry.name, d->invoiceBlock);
        // refresh() finds the chosen currency by comparing this name with "currency:" plus the
        // current code, so the two must be built alike.
        button->setObjectName(u"currency:"_s + entry.code);
        button->setMinimumHeight(48);
        connect(button, &QPushButton::clicked, this, [this, code = entry.code] {
            d->currency = code;
            refresh();
        });
        d->currencyButtons << button;
        currencies->addWidget(button, 1);
    }
    invoice->addLayout(currencies);
    form->addWidget(d->invoiceBlock);
}

// Quality control.
void ToPlanDialog::buildOtk(QWidget *body, QVBoxLayout *form)
{
    auto *otkHead = new QHBoxLayout;
    otkHead->addWidget(caption(u"ОТК"_s, body));
    otkHead->addWidget(caption(u"(необязательно)"_s, body));
    otkHead->addStretch(1);
    form->addLayout(otkHead);
    auto *otkRow = new QHBoxLayout;
    for (const QString &choice : {kOtkNeeded, kOtkNotNeeded}) {
        auto *button = new QPushButton(choice, body);
        button->setObjectName(u"otk:"_s + choice);
        // A second click on the chosen button takes the choice back, which plain radio buttons
        // would not allow.
        connect(button, &QPushButton::clicked, this, [this, choice] {
            if (d->otk == choice)
                d->otk.reset();
            else
                d->otk = choice;
            refresh();
        });
        d->otkButtons << button;
        otkRow->addWidget(button, 1);
    }
    form->addLayout(otkRow);
}

// The invoice file.
void ToPlanDialog::buildFile(QWidget *body, QVBoxLayout *form)
{
    d->fileBlock = new QWidget(body);
    auto *files = new QVBoxLayout(d->fileBlock);
    files->setContentsMargins(0, 0, 0, 0);
    auto *fileHead = new QHBoxLayout;
    fileHead->addWidget(caption(u"Счёт"_s, d->fileBlock));
    fileHead->addWidget(styledLabel(u"(обязательно)"_s, Theme::kAccent, 12, false, d->fileBlock));
    fileHead->addStretch(1);
    files->addLayout(fileHead);
    d->attach =
        new QPushButton(taskIcon(TaskIcon::paperClip, Theme::kText, 16), u"Прикрепить счёт"_s, d->fileBlock);
    d->attach->setObjectName(u"attachInvoice"_s);
    connect(d->attach, &QPushButton::clicked, this, [this] { pickFile(); });
    files->addWidget(d->attach);
    d->withoutFileBox = new QCheckBox(u"Отправить без файла"_s, d->fileBlock);
    d->withoutFileBox->setObjectName(u"withoutFile"_s);
    // The flag in State is flipped and refresh() copies it to the box. That does not loop, since
    // setChecked() does not emit clicked.
    connect(d->withoutFileBox, &QCheckBox::clicked, this, [this] {
        d->withoutFile = !d->withoutFile;
        refresh();
    });
    files->addWidget(d->withoutFileBox);
    d->fileLine = new QWidget(d->fileBlock);
    d->fileLine->setObjectName(u"invoiceFile"_s);
    d->fileLine->setAttribute(Qt::WA_StyledBackground);
    d->fileLine->setStyleSheet(highlightCss(u"invoiceFile"_s, true));
    auto *fileRow = new QHBoxLayout(d->fileLine);
    fileRow->setContentsMargins(10, 6, 6, 6);
    auto *doc = new QLabel(d->fileLine);
    doc->setPixmap(taskPixmap(TaskIcon::document, Theme::kAccent, 16));
    fileRow->addWidget(doc);
    d->fileLabel = new ElidedLabel(QString(), d->fileLine);
    d->fileLabel->setObjectName(u"name"_s);
    fileRow->addWidget(d->fileLabel, 1);
    auto *removeFile = new QToolButton(d->fileLine);
    removeFile->setObjectName(u"removeFile"_s);
    removeFile->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 14));
    removeFile->setAutoRaise(true);
    // The three fields describe one file and are reset together: a filePosted left true would keep
    // the next file from being posted.
    connect(removeFile, &QToolButton::clicked, this, [this] {
        d->fileBytes.reset();
        d->fileName.clear();
        d->filePosted = false;
        refresh();
    });
    fileRow->addWidget(removeFile);
    files->addWidget(d->fileLine);
    form->addWidget(d->fileBlock);
}

// The three ways: ordinary, filling the supplier's balance, or work against it.
void ToPlanDialog::buildWays(QWidget *body, QVBoxLayout *form)
{
    d->isBalanceBox = new QCheckBox(u"Пополнение баланса поставщика"_s, body);
    d->isBalanceBox->setObjectName(u"isBalance"_s);
    // The wanted state comes from State, not from the box; refresh() then sets both boxes, so
    // ticking one visibly unticks the other.
    connect(d->isBalanceBox, &QCheckBox::clicked, this, [this] { setIsBalance(!d->isBalance); });
    form->addWidget(d->isBalanceBox);
    form->addWidget(
        explanation(u"Деньги кладутся на счёт поставщика. У задачи только ось ДЕНЕГ: в «Поставках» она не "
                    u"появится, приход и документы идут по заявкам."_s,
                    body));
    d->fromBalanceBox = new QCheckBox(u"Работа в счёт баланса"_s, body);
    d->fromBalanceBox->setObjectName(u"fromBalance"_s);
    connect(d->fromBalanceBox, &QCheckBox::clicked, this, [this] { setFromBalance(!d->fromBalance); });
    form->addWidget(d->fromBalanceBox);
    form->addWidget(
        explanation(u"Счёта нет: деньги ушли раньше, при пополнении баланса. У задачи только ПРИХОД и "
                    u"ДОКУМЕНТЫ — оплачивать её отдельно не надо."_s,
                    body));
    d->potsBlock = new QWidget(body);
    auto *potsColumn = new QVBoxLayout(d->potsBlock);
    potsColumn->setContentsMargins(24, 0, 0, 0);
    // The balances are read when asked for, far down the form: their failure is said where they would be.
    d->potsFailed = new ChoicesFailedLine(d->potsBlock);
    potsColumn->addWidget(d->potsFailed);
    d->potsLayout = new QVBoxLayout;
    d->potsLayout->setContentsMargins(0, 0, 0, 0);
    potsColumn->addLayout(d->potsLayout);
    form->addWidget(d->potsBlock);
}

// "Отмена" and "Отправить" under the form.
void ToPlanDialog::buildButtons(QVBoxLayout *outer)
{
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(22, 8, 22, 16);
    buttons->addStretch(1);
    d->cancel = new QPushButton(u"Отмена"_s, this);
    d->cancel->setObjectName(u"cancel"_s);
    connect(d->cancel, &QPushButton::clicked, this, &ToPlanDialog::reject);
    d->send = new QPushButton(u"Отправить"_s, this);
    d->send->setObjectName(u"submit"_s);
    // As the default button it is also pressed by Enter, so submit() can start without a click.
    d->send->setDefault(true);
    d->send->setStyleSheet(
        u"QPushButton#submit { background: %1; color: white; border-radius: 6px; padding: 6px 16px; }"
        u"QPushButton#submit:disabled { background: %2; }"_s.arg(Theme::css(Theme::kAccent),
                                                                 Theme::css(Theme::kBorder)));
    connect(d->send, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(d->cancel);
    buttons->addWidget(d->send);
    outer->addLayout(buttons);
}

// Redraws the form from State and may be called at any time after buildForm(). Handlers change
// State first and then call this, so a new field needs its line here. The supplier and balance
// lists are rebuilt on each call, so nothing may hold on to their items.
void ToPlanDialog::refresh()
{
    dropStaleError();
    const bool chosen = d->supplier.has_value();
    // The cast gives both branches of the conditional one pointer type; without it the expression
    // does not compile.
    d->supplierLine->setCurrentWidget(chosen ? d->chosenSupplier : static_cast<QWidget *>(d->search));
    if (chosen)
        d->chosenName->setFullText(*d->supplier);
    refreshSuppliers();

    // Only a register that came and holds nobody is empty; one still on its way or failed is not.
    d->payerBox->setPlaceholderText(d->payersRead.hasValue() && d->payers.isEmpty()
                                        ? u"Справочник пуст — заведите плательщика"_s
                                        : u"Выберите плательщика"_s);
    setAccentFrame(d->payerBox, d->payer.has_value());
    d->payerBox->setEnabled(!d->sending());
    d->dateBox->setText(d->deliveryDate ? dmyOf(*d->deliveryDate)
                                        : u"Выберите в календаре или введите цифрами"_s);
    d->dateBox->setEnabled(!d->sending());

    d->invoiceBlock->setVisible(!d->fromBalance);
    d->foreign->setVisible(Currency::isForeign(d->currency));
    for (QPushButton *button : std::as_const(d->currencyButtons)) {
        const bool selected = button->objectName() == u"currency:"_s + d->currency;
        // The tone depends on the chosen currency and is used for its button alone: amber for a
        // foreign one, the accent colour for roubles.
        const QColor tone = Currency::isForeign(d->currency) ? Theme::kAmber : Theme::kAccent;
        button->setStyleSheet(
            selected ? u"QPushButton { border: 1px solid %1; color: %1; }"_s.arg(Theme::css(tone))
                     : QString());
    }
    for (QPushButton *button : std::as_const(d->otkButtons)) {
        // The test for a value comes first, because the dereference behind it is not allowed while
        // nothing is chosen.
        const bool selected = d->otk && button->objectName() == u"otk:"_s + *d->otk;
        button->setStyleSheet(
            selected ? u"QPushButton { border: 1px solid %1; color: %1; }"_s.arg(Theme::css(Theme::kAccent))
                     : QString());
    }

    const bool attached = d->fileBytes.has_value();
    d->fileBlock->setVisible(!d->fromBalance);
    // With a file attached, its line replaces both the attach button and the box for sending
    // without one. With the box ticked, the button stays but cannot be pressed.
    d->attach->setVisible(!attached);
    d->attach->setEnabled(!d->withoutFile);
    d->withoutFileBox->setVisible(!attached);
    d->withoutFileBox->setChecked(d->withoutFile);
    d->fileLine->setVisible(attached);
    d->fileLabel->setFullText(d->fileName);

    d->isBalanceBox->setChecked(d->isBalance);
    d->fromBalanceBox->setChecked(d->fromBalance);
    d->potsBlock->setVisible(d->fromBalance);
    refreshPots();

    showError();
    // All three buttons' states come from the flights, so they also follow a sending started in
    // another dialog for the same task.
    d->cancel->setEnabled(!d->sending());
    d->send->setEnabled(!d->sending());
    d->send->setText(d->sending() ? u"Отправка…"_s : u"Отправить"_s);
}

// Takes the form's present values for the check. The sums stay as typed, since the check is about
// how they are written.
ToPlanInput ToPlanDialog::input() const
{
    ToPlanInput input;
    input.supplier = d->supplier;
    input.payer = d->payer;
    input.deliveryDate = d->deliveryDate;
    input.nomerScheta = d->nomer->text();
    input.summaScheta = d->summaScheta->text();
    input.summaKOplate = d->summaKOplate->text();
    input.fromBalance = d->fromBalance;
    input.potKey = d->potKey;
    input.fileAttached = d->fileBytes.has_value();
    input.withoutFile = d->withoutFile;
    return input;
}

void ToPlanDialog::showError()
{
    d->errorLabel->setText(d->error);
}

// Runs the check again and clears the error once the answer differs. If the payer was missing and
// is now chosen, the check may go on to ask for the date; the old text goes, but the new one waits
// for the next submit(). Errors from the server or the file are left alone.
void ToPlanDialog::dropStaleError()
{
    // An error of the check goes once what it asked for is given: "Укажите дату предполагаемой доставки"
    // must not stay under a chosen date.
    if (d->errorOfCheck && toPlanInputError(input()) != d->error) {
        d->error.clear();
        d->errorOfCheck = false;
    }
}

void ToPlanDialog::refreshSuppliers()
{
    // With nothing to list, the method stops after picking the page. The list is thus not rebuilt
    // while a supplier is chosen, which the click handler relies on.
    const bool listing = !d->supplier && !d->suppliers.isEmpty();
    // A register that failed to read is said above the form (with its retry), not as a load that never ends.
    const bool failed = d->suppliersRead.stage() == ReadStatus::Stage::FailedFirst;
    // A chosen supplier or a failed first read shows the blank page, a register not yet read the
    // loading text, and otherwise the list, even if it is empty.
    d->supplierArea->setCurrentWidget(d->supplier || failed ? d->supplierAreaBlank
                                      : !d->suppliersRead.hasValue()
                                          ? static_cast<QWidget *>(d->suppliersLoading)
                                          : d->supplierList);
    if (!listing)
        return;
    d->supplierList->clear();
    for (const DictItem &item : visibleSuppliers(d->suppliers, d->supQuery))
        d->supplierList->addItem(item.name);
}

// Empties the block and fills it again from State: a loading text, nothing after a failed read, a
// hint when there are no balances, or a line for each balance.
void ToPlanDialog::refreshPots()
{
    // Later, not now: the click that asked for this refresh may come from one of these lines.
    while (QLayoutItem *item = d->potsLayout->takeAt(0)) {
        if (QWidget *line = item->widget()) {
            line->hide();
            line->setParent(nullptr);
            line->deleteLater();
        }
        delete item;
    }
    if (!d->fromBalance)
        return;
    if (d->potsRead.pending()) {
        d->potsLayout->addWidget(caption(u"Загружаю балансы поставщиков..."_s, d->potsBlock));
        return;
    }
    // Nothing read, nothing to list: a failed read is said by its line, with its retry.
    if (!d->potsRead.hasValue())
        return;
    if (d->pots.isEmpty()) {
        auto *none =
            styledLabel(u"Пополненных балансов пока нет. Сначала заведите задачу на пополнение с галочкой "
                        u"«Расчёты с баланса»."_s,
                        Theme::kAccent, 12, false, d->potsBlock, u"noPots"_s);
        none->setWordWrap(true);
        d->potsLayout->addWidget(none);
        return;
    }
    for (const SupplierPot &pot : std::as_const(d->pots)) {
        auto *line = new QWidget(d->potsBlock);
        line->setObjectName(u"pot"_s);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto *radio = new QRadioButton(line);
        radio->setObjectName(u"pot:"_s + pot.key);
        // Which button is marked follows potKey alone. A click on the chosen one unticks it for a
        // moment, but the rebuild marks it again, so a balance can be exchanged for another but
        // not unchosen.
        radio->setAutoExclusive(false);
        radio->setChecked(pot.key == d->potKey);
        connect(radio, &QRadioButton::clicked, this, [this, key = pot.key] {
            d->potKey = key;
            refresh();
        });
        row->addWidget(radio);
        auto *name = new ElidedLabel(pot.supplier, line);
        row->addWidget(name, 1);
        // A missing balance is not taken for a negative one. A debt of 500 is shown as the bare
        // negative sum in the accent colour, without the word for a remainder.
        const bool negative = pot.balance && *pot.balance < 0;
        const QString text = negative ? rubFull(pot.balance) : u"остаток "_s + rubFull(pot.balance);
        row->addWidget(styledLabel(text, negative ? Theme::kAccent : Theme::kTextSecondary, 12, false, line,
                                   u"balance"_s));
        d->potsLayout->addWidget(line);
    }
}

QCoro::Task<> ToPlanDialog::loadSuppliers()
{
    // The dialog may be closed and deleted while the answer is on its way. After each await this
    // pointer has to be tested before any member is touched.
    QPointer<ToPlanDialog> self(this);
    d->suppliersRead.asked();
    refresh();
    auto suppliers = co_await ApiClient::dictList(u"supplier"_s);
    if (!self)
        co_return;
    d->suppliersRead.noteRead(suppliers);
    d->choicesFailed->take(suppliers, [this] { loadSuppliers(); });
    // A failed read leaves the former list as it was.
    if (suppliers)
        d->suppliers = std::move(*suppliers);
    refresh();
}

QCoro::Task<> ToPlanDialog::loadPayers()
{
    QPointer<ToPlanDialog> self(this);
    const auto payers = co_await ApiClient::dictList(u"payer"_s);
    if (!self)
        co_return;
    d->payersRead.noteRead(payers);
    // A failed read ends here: the line above the form shows it and can call this method again,
    // while the payers stay unchanged.
    if (!d->choicesFailed->take(payers, [this] { loadPayers(); }))
        co_return;
    d->payers.clear();
    for (const DictItem &item : *payers) {
        // Records without a name are left out, as they would be blank lines in the box.
        if (!item.name.isEmpty())
            d->payers << item.name;
    }
    d->payerBox->clear();
    d->payerBox->addItems(d->payers);
    // Adding items to an empty box selects the first one by itself. Without this the form would
    // show a payer that d->payer does not hold, and the check would still ask for one.
    d->payerBox->setCurrentIndex(-1);
    refresh();
}

QCoro::Task<> ToPlanDialog::loadPots()
{
    QPointer<ToPlanDialog> self(this);
    d->potsRead.asked();
    refresh();
    auto pots = co_await ApiClient::supplierPots();
    if (!self)
        co_return;
    d->potsRead.noteRead(pots);
    // The answer is moved out only when the line reports success; dereferencing a failed one is
    // not allowed.
    if (d->potsFailed->take(pots, [this] { loadPots(); }))
        d->pots = std::move(*pots);
    refresh();
}

// Together with setFromBalance() this keeps the two flags from being on at once. Both off is the
// ordinary way. Switching this one on also drops the chosen balance, which belongs to the other
// way.
void ToPlanDialog::setIsBalance(bool on)
{
    d->isBalance = on;
    if (on) {
        d->fromBalance = false;
        d->potKey.clear();
    }
    refresh();
}

void ToPlanDialog::setFromBalance(bool on)
{
    d->fromBalance = on;
    if (on)
        d->isBalance = false;
    else
        d->potKey.clear();
    refresh();
    // The balances are asked for only while none are held, so ticking the box again reuses the
    // list. An empty or failed answer is asked for anew on the next tick.
    if (on && d->pots.isEmpty())
        loadPots();
}

QCoro::Task<> ToPlanDialog::pickDate()
{
    QPointer<ToPlanDialog> self(this);
    const QDate today = QDate::currentDate();
    const QDateTime first(today, QTime(0, 0));
    // The calendar opens on the date chosen before, or on today when there is none.
    const QDateTime initial(d->deliveryDate.value_or(today), QTime(0, 0));
    const QDateTime last(QDate(today.year() + kLastYearsAhead, 12, 31), QTime(0, 0));
    const auto picked =
        co_await pickDateDoubleClick(this, first, initial, last, u"Дата предполагаемой доставки"_s);
    // Closing the calendar without a choice leaves the former date in place.
    if (!self || !picked)
        co_return;
    d->deliveryDate = picked->date();
    refresh();
}

// Cancelling the file dialog changes nothing. A file that is too large or unreadable only sets the
// error, so one attached earlier stays attached.
void ToPlanDialog::pickFile()
{
    const QString path = FileDialogs::current().openFile(this, u"Счёт"_s, QString());
    if (path.isEmpty())
        return;
    const BoundedFile file = readFileWithin(path, kTaskChatFileLimit);
    // Marks the coming text as not from the input check. Otherwise dropStaleError(), run by the
    // refresh() below, would compare it with the check's answer and wipe it before it was seen.
    d->errorOfCheck = false;
    if (file.status == BoundedFile::Status::tooLarge) {
        d->error = u"Файл слишком большой (максимум 25 МБ)."_s;
    } else if (file.status != BoundedFile::Status::ok) {
        d->error = u"Не удалось прочитать файл."_s;
    } else {
        d->fileBytes = file.bytes;
        d->fileName = QFileInfo(path).fileName();
        // A newly picked file has not been posted yet, even if an earlier one was, and having it
        // makes the consent to send without a file pointless.
        d->filePosted = false;
        d->withoutFile = false;
        d->error.clear();
    }
    refresh();
}

// Check, confirm, post the file, move the task: each step ends the whole run if it fails or the
// dialog is gone. The texts and choices stay in the form, so the user can correct them and press
// again.
QCoro::Task<> ToPlanDialog::submit()
{
    if (d->sending())
        co_return;
    QPointer<ToPlanDialog> self(this);
    const ToPlanInput input = this->input();
    if (const QString error = toPlanInputError(input); !error.isEmpty()) {
        d->error = error;
        // Set before refresh(), so the message lives exactly as long as the check keeps giving the
        // same text.
        d->errorOfCheck = true;
        refresh();
        // The error line is at the end of a scrolling form and may be out of sight when the button
        // is pressed.
        bringIntoView(d->errorLabel);
        co_return;
    }
    // Ticking the box is not enough: leaving out the invoice is confirmed once more. Work against
    // a balance has no invoice, so it is not asked.
    if (!input.fileAttached && d->withoutFile && !d->fromBalance) {
        const bool agreed = co_await askQuestion(
            this, u"К задаче не приложен счёт"_s,
            u"Счёт не приложен. Отправить задачу в план оплат без счёта?"_s, u"Отправить без счёта"_s);
        if (!self || !agreed)
            co_return;
    }
    d->error.clear();
    d->errorOfCheck = false;
    // The file goes before the move. If the move then fails, filePosted is already true and the
    // next attempt goes straight to the move.
    if (d->fileBytes && !d->filePosted) {
        const bool posted = co_await postInvoice();
        if (!self || !posted)
            co_return;
    }
    TaskToPlan plan;
    plan.supplier = *d->supplier;
    plan.payer = *d->payer;
    plan.deliveryDate = ymdOf(*d->deliveryDate);
    plan.summaScheta = moneyToWire(d->summaScheta->text());
    plan.summaKOplate = moneyToWire(d->summaKOplate->text());
    plan.otk = d->otk.value_or(QString());
    // Worked out from the file and not copied from the box: work against a balance has no file
    // either, but it does not count as sent without one.
    plan.withoutFile = !d->fileBytes && !d->fromBalance;
    plan.nomerScheta = d->nomer->text().trimmed();
    plan.isBalance = d->isBalance;
    plan.fromBalance = d->fromBalance;
    plan.potKey = d->potKey;
    plan.currency = d->currency;
    // Built outside the coroutine's awaited calls (GCC 12).
    const Api::ActionKey key{u"task.to-plan"_s, ApiClient::taskRecord(d->taskId)};
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    // Without a flight the task must not be sent, so the run ends here.
    if (!self || !flight)
        co_return;
    // The flight is now held, so this refresh shows the form as sending and disables the buttons.
    refresh();
    const Api::Result<> result = co_await ApiClient::taskToPlan(*flight, d->taskId, d->actorEmail, plan);
    if (!self)
        co_return;
    // Gives settleAction() a way to look whether the task is already in the plan, for a request
    // whose outcome is not known.
    const Api::DoneLook look = ApiClient::taskInPlan(d->taskId);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    // Released before the dialog closes or shows the error: while the flight lasts, sending()
    // stays true, and the form would remain locked with Cancel ignored.
    flight.reset();
    if (!self)
        co_return;
    if (ran) {
        accept();
        co_return;
    }
    // Not every failure has words for the user; one without them leaves the form as it is.
    if (saysSomething(ran))
        showSendError(ran.error().words);
}

// The invoice goes to the task chat once: a file whose answer did not come is looked for in the chat before
// the dialog goes on or offers it again.
QCoro::Task<bool> ToPlanDialog::postInvoice()
{
    QPointer self(this);
    // The file, its name and the task id are copied before the first await, so the request and the
    // later look in the chat speak of the same file even if State changes meanwhile.
    const QByteArray bytes = *d->fileBytes;
    const qint64 taskId = d->taskId;
    const QString fileName = d->fileName;
    const Api::ActionKey key{u"task.chat-file"_s, ApiClient::taskFileRecord(taskId, fileName)};
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    if (!self || !flight)
        co_return false;
    refresh();
    // Taken before the request goes out, so the posted message cannot be older than this moment
    // when the chat is searched for it.
    const qint64 sentAt = QDateTime::currentMSecsSinceEpoch();
    const Api::Result<> posted =
        co_await ApiClient::taskChatFile(*flight, taskId, d->actorEmail, fileName, bytes, u"Счёт к оплате"_s);
    if (!self)
        co_return false;
    const Api::DoneLook look = ApiClient::taskChatFileHolds(taskId, d->actorEmail, fileName, sentAt);
    const Api::Result<> ran = co_await settleAction(this, *flight, posted, look);
    flight.reset();
    if (!self)
        co_return false;
    // On failure the words are shown here, so submit() only has to stop; filePosted stays false
    // and the next attempt posts the file again.
    if (!ran) {
        if (saysSomething(ran))
            showSendError(ran.error().words);
        co_return false;
    }
    d->filePosted = true;
    co_return true;
}

// Shows a failure of the sending itself. It is marked as not from the check, so editing the form
// does not clear it; it goes with the next accepted submit() or a newly picked file.
void ToPlanDialog::showSendError(const QString &words)
{
    d->error = words;
    d->errorOfCheck = false;
    refresh();
    bringIntoView(d->errorLabel);
}
