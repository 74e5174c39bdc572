/*
 * Runs the form that creates a logistics request, edits one, or sends a task's cargo for pickup.
 * build() makes the controls once; later handlers change the state fields and call refresh(),
 * which rewrites the dependent widgets from them. Typing an address starts a timer, then a lookup
 * whose hits set the coordinates when picked. Saving collects body(), takes a flight for the
 * action's key, sends, and closes the dialog on success. The dialog's coroutines hold a QPointer
 * to it and test it after each await, because it may be deleted meanwhile.
 */
#include "logistics/logi_request_dialog.h"

#include "core/records/dict_api.h"
#include "core/records/hr_employee.h"
#include "core/ui/bring_into_view.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "logistics/logi_actions.h"
#include "logistics/logi_icons.h"
#include "shared/q_date_picker.h"
#include "shared/task_icons.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCommentLimit = 1000;

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setTextColor(label, Theme::kTextSecondary);
    label->setFont(Theme::bodyFont(12));
    return label;
}

QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Puts a label over its control in one box that owns both, so hiding the box hides the pair, as
// refresh() does with the department.
QWidget *captioned(QLabel *label, QWidget *control, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    label->setParent(box);
    column->addWidget(label);
    column->addWidget(control);
    return box;
}

QString kindStyle(bool chosen)
{
    // A faint wash of the accent colour. HexArgb writes the alpha into the name; the default
    // format would drop it and give a solid fill.
    QColor fill = Theme::kAccent;
    fill.setAlphaF(0.08);
    return chosen ? u"QPushButton { color: %1; border: 1px solid %1; background: %2; border-radius: 8px;"
                    " padding: 8px; font-weight: 600; }"_s.arg(Theme::css(Theme::kAccent),
                                                               fill.name(QColor::HexArgb))
                  : u"QPushButton { color: %1; border: 1px solid %2; background: transparent; border-radius: "
                    u"8px;"
                    " padding: 8px; }"_s.arg(Theme::css(Theme::kTextSecondary), Theme::css(Theme::kBorder));
}

} // namespace

LogiRequestDialog::LogiRequestDialog(const QString &actor, const LogiRequestDialogArgs &args, QWidget *parent)
    : CardDialog(parent), m_actor(actor), m_args(args)
{
    // The frame and corners of the program's other dialogs: a rounded card painted on a clear window.
    setModal(true);
    setMaximumSize(560, 760);
    resize(560, 700);
    _debounce.setSingleShot(true);
    const std::optional<LogiRequest> &e = m_args.existing;
    // Without an existing request the form opens as a pickup.
    _pickup = !e || !e->isDelivery();
    // Must come before the lines below, which fill the controls it creates.
    build();
    _companyCtl->setText(e ? e->company : m_args.company);
    _orderNoCtl->setText(e ? e->orderNo : m_args.orderNo);
    if (e) {
        _addressCtl->setText(e->address);
        _contactCtl->setText(e->contact);
        _phoneCtl->setText(e->phone);
        _commentCtl->setPlainText(e->comment.left(kCommentLimit));
        _deadline = e->deadline;
        _dept = e->dept;
        _lat = e->lat;
        _lon = e->lon;
    }
    // Filling the address is not typing: only the user's edits look it up and drop the point.
    connect(_addressCtl, &QLineEdit::textEdited, this, &LogiRequestDialog::_onAddress);
    // An action about the request sent from another screen holds this one back too.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this] { refresh(); });
    // Gives the captions, notes and buttons their first content: build() leaves those that depend
    // on the state empty.
    refresh();
    // Not awaited: the form is usable at once and the department list fills in when the answer
    // arrives.
    _loadDepts();
}

void LogiRequestDialog::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 16, 12);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto *form = new QWidget(scroll);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(form);
    icon->setPixmap(taskPixmap(TaskIcon::truck, Theme::kAccent, 20));
    QString title = _isGate() ? u"Отправить на забор груза · задача №"_s + QString::number(m_args.taskNum)
                              : (_isEdit() ? u"Заявка логисту"_s : u"Новая заявка логисту"_s);
    auto *titleLabel = new QLabel(title, form);
    titleLabel->setObjectName(u"title"_s);
    titleLabel->setFont(Theme::bodyFont(17, QFont::Bold));
    titleLabel->setWordWrap(true);
    setTextColor(titleLabel, Theme::kText);
    setWindowTitle(title);
    titleRow->addWidget(icon);
    titleRow->addWidget(titleLabel, 1);
    column->addLayout(titleRow);

    // A request sent from a task offers no choice of kind. The two buttons are then not created,
    // which is why refresh() tests for them.
    if (!_isGate()) {
        auto *kinds = new QHBoxLayout;
        m_pickupKind = new QPushButton(u"Забор у поставщика"_s, form);
        m_deliveryKind = new QPushButton(u"Доставка с завода"_s, form);
        m_pickupKind->setObjectName(u"kindPickup"_s);
        m_deliveryKind->setObjectName(u"kindDelivery"_s);
        for (auto [button, pickup] : {std::pair{m_pickupKind, true}, std::pair{m_deliveryKind, false}}) {
            kinds->addWidget(button, 1);
            connect(button, &QPushButton::clicked, this, [this, pickup] {
                // An existing request never changes its kind.
                if (_isEdit())
                    return;
                _pickup = pickup;
                refresh();
            });
        }
        column->addLayout(kinds);
    }

    m_deptCtl = new QComboBox(form);
    m_deptCtl->setObjectName(u"dept"_s);
    // activated comes from the user's choice, not from refilling the box in code, so refresh()
    // cannot overwrite _dept through it.
    connect(m_deptCtl, &QComboBox::activated, this,
            [this](int index) { _dept = index < 0 ? QString() : m_deptCtl->itemText(index); });
    m_deptBox = captioned(caption(u"Отдел-заказчик"_s, form), m_deptCtl, form);
    m_deptsFailed = new ChoicesFailedLine(m_deptBox);
    m_deptBox->layout()->addWidget(m_deptsFailed);
    column->addWidget(m_deptBox);

    _companyCtl = field(u"company"_s, form);
    if (_isGate())
        _companyCtl->setPlaceholderText(u"из поля «Поставщик»"_s);
    m_companyLabel = caption(QString(), form);
    column->addWidget(captioned(m_companyLabel, _companyCtl, form));

    _addressCtl = field(u"address"_s, form);
    _addressCtl->setPlaceholderText(u"улица и дом, например: Красный проспект, 82"_s);
    m_addressLabel = caption(QString(), form);
    column->addWidget(captioned(m_addressLabel, _addressCtl, form));

    m_hitList = new QListWidget(form);
    m_hitList->setObjectName(u"hits"_s);
    // Row numbers match _hits because refresh() fills the list from it in order. A row outside
    // that range is ignored. Mouse and keyboard both end up here.
    const auto take = [this](int row) {
        if (row >= 0 && row < _hits.size())
            _pickHit(_hits[row]);
    };
    connect(m_hitList, &QListWidget::itemClicked, this,
            [this, take](QListWidgetItem *item) { take(m_hitList->row(item)); });
    linkSearchKeys(_addressCtl, m_hitList, [take](const QModelIndex &index) { take(index.row()); });
    column->addWidget(m_hitList);

    m_pointNote = new QLabel(form);
    m_pointNote->setObjectName(u"pointNote"_s);
    // The note can contain the words of a failed lookup; as plain text, no markup in them is
    // interpreted.
    m_pointNote->setTextFormat(Qt::PlainText);
    m_pointNote->setWordWrap(true);
    column->addWidget(m_pointNote);

    auto *contactRow = new QHBoxLayout;
    _contactCtl = field(u"contact"_s, form);
    _phoneCtl = field(u"phone"_s, form);
    contactRow->addWidget(captioned(caption(u"Контактное лицо"_s, form), _contactCtl, form), 1);
    contactRow->addWidget(captioned(caption(u"Телефон"_s, form), _phoneCtl, form), 1);
    column->addLayout(contactRow);

    _orderNoCtl = field(u"orderNo"_s, form);
    if (_isGate())
        _orderNoCtl->setPlaceholderText(u"из номера счёта задачи"_s);
    column->addWidget(captioned(caption(u"Номер заказа или счёта"_s, form), _orderNoCtl, form));

    m_deadlineCtl = new QPushButton(form);
    m_deadlineCtl->setObjectName(u"deadline"_s);
    m_deadlineCtl->setIcon(QIcon(taskPixmap(TaskIcon::calendar, Theme::kTextSecondary, 16)));
    m_deadlineCtl->setCursor(Qt::PointingHandCursor);
    connect(m_deadlineCtl, &QPushButton::clicked, this, [this] { _pickDeadline(); });
    pickerKeys(m_deadlineCtl, [this] { _pickDeadline(); });
    column->addWidget(
        captioned(caption(u"Срок — когда груз должен быть на месте"_s, form), m_deadlineCtl, form));

    _commentCtl = new QPlainTextEdit(form);
    _commentCtl->setObjectName(u"comment"_s);
    _commentCtl->setPlaceholderText(u"дополнительная информация: пропуск, этаж, время работы склада"_s);
    // The height follows the font: room for two to four lines plus a fixed 14 pixels.
    const int line = _commentCtl->fontMetrics().lineSpacing();
    _commentCtl->setMinimumHeight(line * 2 + 14);
    _commentCtl->setMaximumHeight(line * 4 + 14);
    m_counter = caption(QString(), form);
    m_counter->setAlignment(Qt::AlignRight);
    connect(_commentCtl, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = _commentCtl->toPlainText();
        // Pasting can overshoot the limit at once: 1005 characters are cut to the first 1000 and
        // the counter reads 1000/1000. The blocker keeps setPlainText() from entering this handler
        // again, and the cursor, which setPlainText() sends to the start, goes back to the end.
        if (text.size() > kCommentLimit) {
            const QSignalBlocker block(_commentCtl);
            _commentCtl->setPlainText(text.left(kCommentLimit));
            _commentCtl->moveCursor(QTextCursor::End);
        }
        m_counter->setText(u"%1/%2"_s.arg(_commentCtl->toPlainText().size()).arg(kCommentLimit));
    });
    column->addWidget(captioned(caption(u"Комментарий"_s, form), _commentCtl, form));
    column->addWidget(m_counter);

    m_errorLabel = styledLabel({}, Theme::kAccent, 14, false, form, u"error"_s);
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);
    column->addStretch(1);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    const QString action =
        _isEdit() ? u"Сохранить"_s : (_isGate() ? u"Отправить логисту"_s : u"Передать логисту"_s);
    const DialogButtons buttons = addDialogButtons(this, outer, action, u"save"_s);
    m_cancel = buttons.cancel;
    m_save = buttons.action;
    connect(m_save, &QPushButton::clicked, this, [this] { _save(); });

    // The text is read when the timer fires, so the lookup uses what stands in the field then.
    _debounce.callOnTimeout(this, [this] { _suggest(_addressCtl->text().trimmed()); });
    // textChanged has not fired for the empty field yet, so the counter gets its first value by
    // hand.
    m_counter->setText(u"0/%1"_s.arg(kCommentLimit));
}

// Shows the current state and may be called at any moment, even on each keystroke in the address.
// It leaves the text fields alone, so what the user has typed and the cursor survive it.
void LogiRequestDialog::refresh()
{
    if (m_pickupKind) {
        m_pickupKind->setStyleSheet(kindStyle(_pickup));
        m_deliveryKind->setStyleSheet(kindStyle(!_pickup));
    }
    m_deptBox->setVisible(!_pickup);
    {
        // Emptying and refilling the box is not a choice by the user, so its signals are held
        // back.
        const QSignalBlocker block(m_deptCtl);
        m_deptCtl->clear();
        // A department missing from the loaded list, or set before the list has arrived, is added
        // on top; otherwise an edit could not show the value it holds.
        if (!_dept.isEmpty() && !_depts.contains(_dept))
            m_deptCtl->addItem(_dept);
        m_deptCtl->addItems(_depts);
        // -1 leaves the box blank instead of suggesting that the first department was chosen.
        m_deptCtl->setCurrentIndex(_dept.isEmpty() ? -1 : m_deptCtl->findText(_dept));
    }
    m_companyLabel->setText(_pickup ? u"Компания"_s : u"Компания-получатель"_s);
    m_addressLabel->setText(_pickup ? u"Адрес, откуда забрать"_s : u"Куда везти"_s);

    m_hitList->clear();
    for (const GeoHit &hit : _hits) {
        auto *item = new QListWidgetItem(
            QIcon(logiPixmap(LogiIcon::place, hit.exact ? Theme::kAccent : Theme::kTextSecondary, 16)),
            hit.label + (hit.streetOnly ? u" — без номера дома"_s : QString()));
        m_hitList->addItem(item);
    }
    // Hits show only while the address is being typed; picking one turns _showHits off and the
    // next edit turns it on.
    m_hitList->setVisible(!_hits.isEmpty() && _showHits);
    if (!_hits.isEmpty()) {
        // At most six rows are visible: nine hits get the height of six and the rest scroll. The
        // height is measured from the first row, so the items must already be in the list; the
        // frame is added at top and bottom.
        const int rows = int(std::min<qsizetype>(_hits.size(), 6));
        m_hitList->setFixedHeight(rows * m_hitList->sizeHintForRow(0) + 2 * m_hitList->frameWidth());
    }

    if (_lat != 0) {
        m_pointNote->setText(u"✓ Точка на карте найдена"_s);
        setTextColor(m_pointNote, Theme::kSuccess);
    } else {
        m_pointNote->setText(
            !_geoNote.isEmpty()
                ? _geoNote + u" Точку поставит логист на карте."_s
                : u"Выберите адрес из подсказок — тогда точка встанет на карту сама. Не нашёлся — "
                  u"точку поставит логист."_s);
        setTextColor(m_pointNote, Theme::kTextSecondary);
    }
    m_deadlineCtl->setText(_deadline.isEmpty() ? u"выбрать дату"_s : _dmy(_deadline));
    m_deadlineCtl->setStyleSheet(u"QPushButton { text-align: left; padding: 6px 10px; color: %1; }"_s.arg(
        Theme::css(_deadline.isEmpty() ? Theme::kTextSecondary : Theme::kText)));
    m_errorLabel->setText(_error);
    m_errorLabel->setVisible(!_error.isEmpty());
    // Both buttons stay locked while an action is out. The subscription to Flights::changed in the
    // constructor calls this method again, which unlocks them afterwards.
    const bool out = underWay();
    m_cancel->setEnabled(!out);
    m_save->setEnabled(!out);
}

void LogiRequestDialog::_onAddress(const QString &)
{
    _showHits = true;
    // The coordinates belonged to the previous text. Keeping them would send the old point with a
    // new address.
    _lat = 0;
    _lon = 0;
    refresh();
    // Each edit restarts the single-shot timer, so the lookup waits for a pause in typing.
    _debounce.start(debounceMs);
}

// Takes the text by value, since the coroutine goes on after the caller's string is gone.
QCoro::Task<> LogiRequestDialog::_suggest(QString q)
{
    QPointer self(this);
    // Two characters or fewer clear the list without asking the server: "Кр" sends nothing, "Кра"
    // does.
    if (q.size() <= 2) {
        _hits.clear();
        refresh();
        co_return;
    }
    const auto result = co_await LogiApi::suggest(m_actor, q);
    // An answer for a text the user has typed on from is stale: newer suggestions must not be overwritten.
    if (!self || _addressCtl->text().trimmed() != q)
        co_return;
    // No address to offer from a failed search: the note under the field says why the list is empty.
    _hits = result ? *result : QList<GeoHit>{};
    // Success also wipes the note of an earlier failure; refresh() shows a failure's words in
    // front of its own hint.
    _geoNote = result ? QString() : result.error().words;
    refresh();
}

void LogiRequestDialog::_pickHit(const GeoHit &hit)
{
    // A lookup still waiting for its pause would search for text the user has already replaced by
    // this choice. setText() below does not emit textEdited, so it starts no new one.
    _debounce.stop();
    _addressCtl->setText(hit.label);
    _lat = hit.lat;
    _lon = hit.lon;
    // Only after the label and coordinates are read: `hit` may refer to an element of this very
    // list.
    _hits.clear();
    _showHits = false;
    refresh();
}

QCoro::Task<> LogiRequestDialog::_pickDeadline()
{
    QPointer self(this);
    const QDate today = QDate::currentDate();
    // The picker runs from 1 January of last year to 1 January two years ahead: in 2025, from
    // 2024-01-01 to 2027-01-01.
    const QDate first(today.year() - 1, 1, 1);
    const QDate last(today.year() + 2, 1, 1);
    // A deadline that is empty or cannot be parsed opens the picker on today.
    const QDate initial = HrEmployee::parseDate(_deadline).value_or(today);
    const auto chosen =
        co_await pickDateDoubleClick(this, QDateTime(first, QTime()), QDateTime(initial, QTime()),
                                     QDateTime(last, QTime()), u"Срок: когда груз должен быть на месте"_s);
    if (!self || !chosen)
        co_return;
    // Kept in ISO form, as body() sends it; refresh() turns it into the displayed form.
    _deadline = HrEmployee::toIso(chosen->date());
    refresh();
}

QCoro::Task<> LogiRequestDialog::_loadDepts()
{
    QPointer self(this);
    const auto dicts = co_await ApiClient::fetchDicts();
    // take() gets the answer along with a callback that starts this load again. When it returns
    // false, the departments already held stay as they are.
    if (!self || !m_deptsFailed->take(dicts, [this] { _loadDepts(); }))
        co_return;
    _depts = dicts->zakazchiki;
    // Refills the box around the current _dept, so a choice made or loaded earlier is kept.
    refresh();
}

LogiFields LogiRequestDialog::body() const
{
    // An edit keeps the request's link to its task: sending 0 would unlink it and put out the task's
    // pickup mark.
    const qint64 taskId = _isEdit() ? m_args.existing->taskId : m_args.taskId;
    // Texts go out trimmed. The department is blanked for a pickup, because one chosen before
    // switching the kind back would still be in _dept. Without a picked hit or an existing point
    // both coordinates are 0.
    return LogiFields{{u"kind"_s, _pickup ? u"pickup"_s : u"delivery"_s},
                      {u"taskId"_s, taskId},
                      {u"company"_s, _companyCtl->text().trimmed()},
                      {u"address"_s, _addressCtl->text().trimmed()},
                      {u"lat"_s, _lat},
                      {u"lon"_s, _lon},
                      {u"contact"_s, _contactCtl->text().trimmed()},
                      {u"phone"_s, _phoneCtl->text().trimmed()},
                      {u"orderNo"_s, _orderNoCtl->text().trimmed()},
                      {u"deadline"_s, _deadline},
                      {u"dept"_s, _pickup ? QString() : _dept},
                      {u"comment"_s, _commentCtl->toPlainText().trimmed()}};
}

// An edit is held back by any action LogiActions reports for its request, wherever it began. A new
// request has no id yet, so it is tracked only by the key of its own last save, which is empty
// before the first one.
bool LogiRequestDialog::underWay() const
{
    if (_isEdit() && LogiActions::requestUnderWay(m_args.existing->id))
        return true;
    return !m_key.action.isEmpty() && Api::Flights::instance().underWay(m_key);
}

QCoro::Task<> LogiRequestDialog::_save()
{
    QPointer self(this);
    // Stops a second save from starting while the first is out, whatever the button's state.
    if (underWay())
        co_return;
    // One snapshot taken before the first await feeds the key, the look and the request itself, so
    // typing during the wait cannot make them differ.
    const LogiFields fields = body();
    // Built outside the coroutine's awaits.
    const qint64 id = _isEdit() ? m_args.existing->id : 0;
    // An edit is keyed by the request's id, a creation by the actor and the fields, as there is no
    // id to go by.
    const Api::ActionKey key =
        _isEdit() ? LogiActions::requestKey(u"logi.update"_s, id) : LogiActions::createKey(m_actor, fields);
    const Api::DoneLook look = _isEdit()
                                   ? LogiActions::updatedLook(m_actor, id, m_args.existing->routeDate, fields)
                                   : LogiActions::createdLook(m_actor, fields);
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing is sent. The user gets a message if the same action is already out;
    // otherwise the method ends quietly and the form stays open.
    if (!flight) {
        if (Api::Flights::instance().underWay(key)) {
            _error = QString::fromUtf8(Api::kActionUnderWay);
            refresh();
        }
        co_return;
    }
    // Set once the flight is held, so that underWay() recognises this save and the refresh() below
    // locks the buttons.
    m_key = key;
    _error.clear();
    refresh();
    Api::Result<> sent;
    // Creation also returns the new id; map() drops it so that both branches give the same result
    // type.
    if (_isEdit())
        sent = co_await LogiApi::update(*flight, m_actor, id, fields);
    else
        sent = (co_await LogiApi::create(*flight, m_actor, fields)).map([](qint64) {});
    if (!self)
        co_return;
    // The raw answer is not judged here: outcome() turns it into the final result, or into none,
    // in which case the dialog stays open without a message from this method.
    const std::optional<Api::Result<>> result = co_await LogiActions::outcome(this, *flight, sent, look);
    if (!self || !result)
        co_return;
    // Let go before refresh(), which asks underWay() whether the buttons may be enabled again for
    // another try.
    flight.reset();
    if (!*result) {
        _error = result->error().words;
        refresh();
        // The error sits at the bottom of a scrolling form and may be out of sight. refresh() must
        // run first, as it makes the label visible.
        bringIntoView(m_errorLabel);
        co_return;
    }
    const QString message = _isEdit()   ? u"Заявка сохранена"_s
                            : _isGate() ? u"Задача отправлена на забор груза"_s
                                        : u"Заявка передана логисту"_s;
    // The toast goes on the parent, since this dialog is about to close; the dialog itself serves
    // only when it has no parent.
    QToast::ok(parentWidget() ? parentWidget() : this, message);
    accept();
}

// Opens the dialog and resumes when it closes; true means the request was saved. The actor and
// arguments come by value so that they live in the coroutine across the wait.
QCoro::Task<bool> showLogiRequestDialog(QWidget *context, QString actor, LogiRequestDialogArgs args)
{
    auto *dialog = new LogiRequestDialog(actor, args, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The dialog deletes itself on closing, so the result comes from the awaited value and the
    // pointer must not be used after this line.
    const int result = co_await DialogClosed(dialog);
    co_return result == QDialog::Accepted;
}
