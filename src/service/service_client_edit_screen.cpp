/*
 * Shows the form for one service client, new or existing, and carries out its save or deletion.
 * The constructor builds the fields and fills them from the given client; save() gathers them into
 * a draft and sends it through ServiceApi inside runAction(). Whether the form is locked is not
 * kept in the screen: busy() asks the application's flights, concerns() picks those of this
 * client, and showBusy() applies the result. Both operations are coroutines that can outlast the
 * screen, so they check a QPointer after each wait before touching it again.
 */
#include "service/service_client_edit_screen.h"

#include "core/session/app_session.h"
#include "core/ui/ask_question.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "service/service_search.h"
#include "shared/line_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumnWidth = 860;
constexpr int kMonthWidth = 140;
// These names form the action half of an Api::ActionKey. save() and removeClient() send under them
// and concerns() compares against them, so both sides must use the same constants.
constexpr auto kSave = "service.client.save";
constexpr auto kDelete = "service.client.delete";
// Starts the record half of the key for a client that has no id yet, as in "new|Test". Ids are
// written as plain numbers, so the two kinds of record can't be confused.
constexpr auto kNew = "new|";

QLabel *section(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(title.toUpper(), parent);
    label->setFont(Theme::bodyFont(12, QFont::DemiBold));
    label->setStyleSheet(u"color: %1; margin-top: 18px;"_s.arg(Theme::css(Theme::kTextSecondary)));
    return label;
}

QLabel *greyNote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

QIcon icon(const QColor &color, const std::function<void(QPainter &)> &draw)
{
    return QIcon(linePixmap(color, 18, draw));
}

// The rim, the body below it and the handle above it.
void drawBin(QPainter &p)
{
    p.drawLine(QPointF(4, 7), QPointF(20, 7));
    p.drawPolyline(QPolygonF{QPointF(6, 7), QPointF(7, 20), QPointF(17, 20), QPointF(18, 7)});
    p.drawPolyline(QPolygonF{QPointF(9, 7), QPointF(9, 4), QPointF(15, 4), QPointF(15, 7)});
}

} // namespace

// Without a client this is the form for a new one. That choice sets the title, the caption of the
// main button and whether deletion can be offered, and later decides how the flights are matched.
ServiceClientEditScreen::ServiceClientEditScreen(const QString &email, std::optional<ServiceClient> client,
                                                 QWidget *parent)
    : QWidget(parent), m_email(email), m_client(std::move(client))
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(m_client ? m_client->name : u"Новый клиент"_s, this,
                                         ScreenTitleBar::Options{.bell = false, .elide = true}));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *pageLayout = new QHBoxLayout(page);
    auto *column = new QWidget(page);
    column->setMaximumWidth(kColumnWidth);
    // The column takes the width up to its maximum; what is left goes to both sides equally.
    pageLayout->addStretch(1);
    pageLayout->addWidget(column, 1000);
    pageLayout->addStretch(1);
    auto *form = new QVBoxLayout(column);
    form->setContentsMargins(20, 8, 20, 24);
    form->setSpacing(10);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    form->addWidget(section(u"Клиент"_s, column));
    // 80 is the limit that the refusal "name_too_long" names; the field accepts no more than that.
    m_name = field(form, u"Название в программе *"_s, 80, u"Так клиент будет называться в задачах"_s);
    m_name->setObjectName(u"name"_s);
    form->addWidget(
        greyNote(u"Это название попадает в справочник проектов («Клиенты сервиса») и выбирается в "
                 "задачах снабжения."_s,
                 column));
    m_legalName = field(form, u"Официальное юридическое название"_s, 300, u"ООО «…»"_s);
    m_city = field(form, u"Город"_s, 100, u"Например: Новосибирск"_s);
    auto *innLine = new QHBoxLayout;
    auto *innColumn = new QVBoxLayout;
    auto *phoneColumn = new QVBoxLayout;
    m_inn = field(innColumn, u"ИНН"_s, 12, u"10 или 12 цифр"_s);
    // The validator allows digits only and the field's maximum stops at 12. Nothing here checks
    // the lower bound, so a shorter number is sent and left to the refusal "inn_bad".
    m_inn->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), m_inn));
    m_phone = field(phoneColumn, u"Контактный телефон"_s, 100);
    innLine->addLayout(innColumn, 1);
    innLine->addLayout(phoneColumn, 1);
    form->addLayout(innLine);
    auto *mailLine = new QHBoxLayout;
    auto *mailColumn = new QVBoxLayout;
    auto *lprColumn = new QVBoxLayout;
    m_clientEmail = field(mailColumn, u"E-mail"_s, 150);
    m_lpr = field(lprColumn, u"Имя ЛПР"_s, 200);
    mailLine->addLayout(mailColumn, 1);
    mailLine->addLayout(lprColumn, 1);
    form->addLayout(mailLine);

    form->addWidget(section(u"Установленное оборудование"_s, column));
    // This note and the rows' layout must exist before the first addRow(), which hides the one and
    // fills the other.
    m_noRows = greyNote(u"Оборудование не указано."_s, column);
    form->addWidget(m_noRows);
    m_rowsLayout = new QVBoxLayout;
    form->addLayout(m_rowsLayout);
    m_addRow = new QPushButton(icon(Theme::kText,
                                    [](QPainter &p) {
                                        p.drawLine(QPointF(12, 5), QPointF(12, 19));
                                        p.drawLine(QPointF(5, 12), QPointF(19, 12));
                                    }),
                               u"Добавить оборудование"_s, column);
    m_addRow->setObjectName(u"addRow"_s);
    // An empty machine gives a blank row.
    connect(m_addRow, &QPushButton::clicked, this, [this] { addRow({}); });
    form->addWidget(m_addRow, 0, Qt::AlignLeft);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 18, 0, 0);
    m_main = new QPushButton(m_client ? u"Сохранить"_s : u"Завести клиента"_s, column);
    m_main->setObjectName(u"save"_s);
    m_main->setDefault(true);
    // Keeps the button from shrinking when showBusy() takes its text away.
    m_main->setMinimumWidth(160);
    // The layout belongs to the button itself, so the spinner stands in the middle of it, where
    // the text was.
    auto *spinnerLayout = new QHBoxLayout(m_main);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(16, Theme::kText, m_main);
    m_spinner->hide();
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_main, &QPushButton::clicked, this, [this] { save(); });
    m_cancel = new QPushButton(u"Отмена"_s, column);
    m_cancel->setObjectName(u"cancel"_s);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Closes with false, while a finished save or deletion closes with true, so the opener can
        // tell the two apart.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop(false);
    });
    actions->addWidget(m_main);
    actions->addWidget(m_cancel);
    actions->addStretch();
    // A new client has nothing to delete, and others than the super admin don't get the button.
    // m_delete is therefore tested before use in showBusy().
    if (m_client && AppSession::superAdmin) {
        m_delete = new QPushButton(icon(Theme::kError, drawBin), u"Удалить клиента"_s, column);
        m_delete->setObjectName(u"delete"_s);
        connect(m_delete, &QPushButton::clicked, this, [this] { deleteClient(); });
        actions->addWidget(m_delete);
    }
    form->addLayout(actions);
    form->addStretch();

    // Filled last, when all the fields and the layout of the rows exist.
    if (m_client) {
        m_name->setText(m_client->name);
        m_legalName->setText(m_client->legalName);
        m_inn->setText(m_client->inn);
        m_phone->setText(m_client->phone);
        m_clientEmail->setText(m_client->email);
        m_lpr->setText(m_client->lpr);
        m_city->setText(m_client->city);
        for (const ServiceEquipment &machine : m_client->equipment)
            addRow(machine);
    }
    // A save or deletion started from a screen closed since keeps this one shut until it is over.
    followFlights(
        this, [this](const Api::ActionKey &key) { return concerns(key); }, [this] { showBusy(); });
    // Sets the first state directly, since a flight for this client may already be out when the
    // form opens.
    showBusy();
}

// This client's save or deletion; on a new client's form, the creation of any new client.
bool ServiceClientEditScreen::concerns(const Api::ActionKey &key) const
{
    if (key.action != QLatin1String(kSave) && key.action != QLatin1String(kDelete))
        return false;
    // For client 7 the record must be exactly "7", so its save and its deletion both lock the
    // form. A new client's form is locked by any record starting with "new|", whatever name is
    // being created.
    return m_client ? key.record == QString::number(m_client->id)
                    : key.record.startsWith(QLatin1String(kNew));
}

bool ServiceClientEditScreen::busy() const
{
    // Asked of the shared flights each time rather than kept as a flag, because the save may have
    // been started from another screen that is already closed.
    return Api::Flights::instance().anyUnderWay([this](const Api::ActionKey &key) { return concerns(key); });
}

// The caller's layout may not be placed in a widget yet, as with the INN and phone columns. The
// label and the field are therefore created as children of the screen, which owns them until the
// layout is placed.
QLineEdit *ServiceClientEditScreen::field(QVBoxLayout *into, const QString &label, int maxLength,
                                          const QString &hint)
{
    auto *caption = new QLabel(label, this);
    setTextColor(caption, Theme::kTextSecondary);
    auto *edit = new QLineEdit(this);
    edit->setMaxLength(maxLength);
    edit->setPlaceholderText(hint);
    // The caption is a separate label with no tie to the field, so the field needs the name itself
    // for screen readers.
    edit->setAccessibleName(label);
    into->addWidget(caption);
    into->addWidget(edit);
    return edit;
}

// Serves both the stored machines and the button that adds a blank row. The widgets are kept in
// m_rows in the order shown, which is the order save() sends them in and numbers them by in its
// message.
void ServiceClientEditScreen::addRow(const ServiceEquipment &machine)
{
    EqRow row;
    row.line = new QWidget(this);
    row.line->setObjectName(u"eqRow"_s);
    auto *line = new QHBoxLayout(row.line);
    line->setContentsMargins(0, 0, 0, 0);
    row.name = new QLineEdit(machine.name, row.line);
    row.name->setObjectName(u"eqName"_s);
    row.name->setPlaceholderText(u"Наименование"_s);
    row.name->setMaxLength(200);
    row.serial = new QLineEdit(machine.serial, row.line);
    row.serial->setObjectName(u"eqSerial"_s);
    row.serial->setPlaceholderText(u"Заводской номер"_s);
    row.serial->setMaxLength(100);
    // The month is shown as it was stored when it has another form: the user sees it and corrects it.
    row.month = new QLineEdit(ServiceSearch::shownYm(machine.madeYm), row.line);
    row.month->setObjectName(u"eqMonth"_s);
    row.month->setPlaceholderText(u"ММ.ГГГГ"_s);
    row.month->setToolTip(u"Дата выпуска"_s);
    row.month->setMaxLength(7);
    row.month->setFixedWidth(kMonthWidth);
    // Limits typing to digits and dots. Whether they make up a month is decided by ymOf() at
    // saving, since a half-typed date has to be allowed here.
    row.month->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), row.month));
    row.remove = new QToolButton(row.line);
    row.remove->setObjectName(u"eqRemove"_s);
    row.remove->setIcon(icon(Theme::kTextSecondary, drawBin));
    row.remove->setToolTip(u"Убрать строку"_s);
    row.remove->setAutoRaise(true);
    // The row is known by its widget and not by its index, because the indexes shift when a row
    // above it is removed.
    QWidget *key = row.line;
    connect(row.remove, &QToolButton::clicked, this, [this, key] { removeRow(key); });
    line->addWidget(row.name, 5);
    line->addWidget(row.serial, 3);
    line->addWidget(row.month);
    line->addWidget(row.remove);
    m_rowsLayout->addWidget(row.line);
    m_rows << row;
    m_noRows->setVisible(false);
}

void ServiceClientEditScreen::removeRow(QWidget *line)
{
    // The row leaves m_rows first, so save() and showBusy() no longer reach widgets that are about
    // to be deleted.
    m_rows.removeIf([line](const EqRow &row) { return row.line == line; });
    // Hidden at once, as deleteLater() takes effect only when control is back in the event loop.
    line->hide();
    line->deleteLater(); // the click that removes it is still being delivered to its button
    m_noRows->setVisible(m_rows.isEmpty());
}

// Sets every control anew from busy(), so it can be called at any time and any number of times. It
// runs at construction, when flights change and at the start of each send.
void ServiceClientEditScreen::showBusy()
{
    const bool out = busy();
    // Finds the fields of the client and those of the machine rows alike, at any depth. The rows'
    // remove buttons are of another type and get their own loop.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setEnabled(!out);
    for (const EqRow &row : std::as_const(m_rows))
        row.remove->setEnabled(!out);
    m_addRow->setEnabled(!out);
    m_cancel->setEnabled(!out);
    if (m_delete)
        showUnderWay(m_delete, out);
    showUnderWay(m_main, out);
    // The text gives way to the spinner, and the caption is chosen again afterwards because it was
    // not kept.
    m_main->setText(out ? QString() : m_client ? u"Сохранить"_s : u"Завести клиента"_s);
    m_spinner->setVisible(out);
}

// Turns a typed month into the stored form and has three outcomes. "5.2024" gives "2024-05"; a
// blank field gives an empty string, which is valid and means no date; "13.2024" or "2024" gives
// nullopt, which save() reports as an error.
std::optional<QString> ServiceClientEditScreen::ymOf(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    // Takes one or two digits for the month, four for the year, and a dot, slash or hyphen between
    // them. The anchors refuse anything before or after.
    static const QRegularExpression pattern(u"^(\\d{1,2})[./-](\\d{4})$"_s);
    const QRegularExpressionMatch parts = pattern.match(text);
    if (!parts.hasMatch())
        return std::nullopt;
    const int month = parts.captured(1).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    // The month is padded to two digits with a zero, so 5 becomes "05".
    return parts.captured(2) + u'-' + u"%1"_s.arg(month, 2, 10, QLatin1Char('0'));
}

// Checks the form, asks about a rename, sends the draft and closes the screen on success. Each
// early return leaves the form open with what was typed.
QCoro::Task<> ServiceClientEditScreen::save()
{
    // Stops a second save while one is out, including one started from another screen for the same
    // client.
    if (busy())
        co_return;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        QToast::err(this, u"Заполните «Название в программе»."_s);
        co_return;
    }
    // All rows are checked before anything is asked or sent, and the first bad month ends the
    // save. A row left blank is not dropped: it goes out with empty texts.
    QList<ServiceEquipment> machines;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const EqRow &row = m_rows[i];
        const std::optional<QString> month = ymOf(row.month->text());
        if (!month) {
            QToast::err(
                this, u"Оборудование, строка %1: дата выпуска — месяц и год, например 05.2024."_s.arg(i + 1));
            co_return;
        }
        machines << ServiceEquipment{row.name->text().trimmed(), row.serial->text().trimmed(), *month};
    }
    // The screen can be closed while a question or the exchange is waited for. After each wait
    // this pointer is tested before any member is used.
    QPointer self(this);
    // Compares the trimmed name, so added spaces at the ends don't raise the question. A new
    // client has no old name and is never asked about.
    if (m_client && name != m_client->name) {
        const QString body =
            u"«%1» → «%2»\n\nНовое название появится в справочнике проектов и во ВСЕХ задачах, "
            "где этот клиент указан проектом. В истории каждой такой задачи останется запись о "
            "переименовании."_s.arg(m_client->name, name);
        const bool yes = co_await askQuestion(this, u"Переименовать клиента?"_s, body, u"Переименовать"_s);
        if (!self || !yes)
            co_return;
    }
    // The values follow the order of the fields in ServiceClient. From here on the draft is a
    // copy, and the same one is sent and later compared with the register.
    ServiceClient draft{m_client ? m_client->id : 0,
                        name,
                        m_legalName->text().trimmed(),
                        m_inn->text().trimmed(),
                        m_phone->text().trimmed(),
                        m_clientEmail->text().trimmed(),
                        m_lpr->text().trimmed(),
                        m_city->text().trimmed(),
                        machines};
    const QString actor = m_email;
    // A new client is told apart by its name, which the projects dictionary holds once.
    const Api::ActionKey key{QString::fromLatin1(kSave), draft.id > 0
                                                             ? QString::number(draft.id)
                                                             : QString::fromLatin1(kNew) + draft.name};
    // Filled only when the server's answer arrives. If the save is settled by the look instead,
    // runAction() can succeed while this stays empty.
    std::optional<ServiceSaved> stored;
    const ActionSend send = [this, actor, draft, &stored](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        showBusy(); // the save is out from here on
        const Api::Result<ServiceSaved> answer = co_await ServiceApi::save(flight, actor, draft);
        if (answer)
            stored = *answer;
        // runAction() needs only success or failure; the details have already been put into
        // `stored`.
        co_return answer.map([](const ServiceSaved &) {});
    };
    const Api::DoneLook look = ServiceApi::savedLook(actor, draft);
    // Holds the guarded pointer instead of `this`, so words that arrive after the screen is closed
    // are dropped.
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    const Api::Result<> saved = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // A failure that carries no words shows no message. In either case the form stays open for
    // another try.
    if (!saved) {
        if (!saved.error().words.isEmpty())
            QToast::err(this, saved.error().words);
        co_return;
    }
    // This case must come first, because the later ones read `stored`. Success without an answer
    // gets the general words, since neither the rename nor the number of tasks is known.
    if (!stored)
        QToast::ok(this, QString::fromUtf8(Api::kActionDone));
    else if (!m_client)
        QToast::ok(this, u"Клиент заведён и добавлен в справочник проектов"_s);
    else if (stored->renamed && stored->tasksMoved >= 1)
        QToast::ok(this, u"Сохранено. Название обновлено в задачах: %1"_s.arg(stored->tasksMoved));
    else
        QToast::ok(this, u"Сохранено"_s);
    // Comes after the message, which still needs this screen.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(true);
}

// One attempt at deletion, run by deleteClient() once or twice. It reads m_client without a test,
// so the caller must have made sure there is one. `deleted` belongs to the caller and has to stay
// alive until the task ends.
QCoro::Task<Api::Result<>> ServiceClientEditScreen::removeClient(bool confirm,
                                                                 std::optional<ServiceDeleted> &deleted)
{
    QPointer self(this);
    const QString actor = m_email;
    const qint64 id = m_client->id;
    // Both attempts use the same key, the client's id as text, which is what concerns() looks for.
    const Api::ActionKey key{QString::fromLatin1(kDelete), QString::number(id)};
    const ActionSend send = [this, actor, id, confirm,
                             &deleted](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        showBusy(); // the deletion is out from here on
        const Api::Result<ServiceDeleted> answer =
            co_await ServiceApi::deleteClient(flight, actor, id, confirm);
        // The question that tasks still use the client also arrives here as an answer. Success of
        // this function therefore doesn't yet mean deleted: the caller has to look at inUse.
        if (answer)
            deleted = *answer;
        co_return answer.map([](const ServiceDeleted &) {});
    };
    // Without an answer, the register is read to see whether the client is gone. `deleted` stays
    // empty in that case.
    const Api::DoneLook look = ServiceApi::goneLook(actor, id);
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    co_return co_await runAction(this, key, send, look, told);
}

// Asks the user, tries an unconfirmed deletion, and asks once more only if the server says that
// tasks name the client. The screen closes only after a deletion that succeeded.
QCoro::Task<> ServiceClientEditScreen::deleteClient()
{
    if (!m_client || busy())
        co_return;
    QPointer self(this);
    const QString text = u"Клиент «%1» пропадёт из реестра и из справочника проектов."_s.arg(m_client->name);
    const ConfirmDeleteOptions options{
        u"Там, где он уже указан проектом в задачах, вместо названия будет написано «Проект удалён»."_s,
        false};
    const bool confirmed = co_await confirmDelete(this, u"Удалить клиента?"_s, text, options);
    if (!self || !confirmed)
        co_return;
    std::optional<ServiceDeleted> deleted;
    Api::Result<> result = co_await removeClient(false, deleted);
    if (!self)
        co_return;
    // `deleted` is tested before it is read because a deletion settled by the look leaves it
    // empty. Such a result skips the second question and goes on as deleted.
    if (result && deleted && deleted->inUse) {
        const QString body =
            u"Клиент указан проектом в задачах: %1.\nВ них вместо названия будет написано «Проект "
            "удалён».\n\nВсё равно удалить?"_s.arg(deleted->total);
        const bool yes =
            co_await askBeforeWiping(this, u"Клиент используется"_s, body, u"Да, удалить"_s, u"Нет"_s);
        if (!self || !yes)
            co_return;
        // Drops the first attempt's question, so that the second starts without an answer.
        deleted.reset();
        // With confirm true the refusal "in_use" is an ordinary error, so there is no third
        // question.
        result = co_await removeClient(true, deleted);
        if (!self)
            co_return;
    }
    // Handles the failure of whichever attempt came last. The screen stays open, and a failure
    // without words passes silently.
    if (!result) {
        if (!result.error().words.isEmpty())
            QToast::err(this, result.error().words);
        co_return;
    }
    QToast::ok(this, u"Клиент удалён"_s);
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(true);
}
