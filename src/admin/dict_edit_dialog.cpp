/*
 * Shows one dictionary entry's fields for editing and sends the change under a key made of the
 * entry's kind and id. save() checks the fields, takes the flight for that key and sends; success
 * closes the dialog, a refusal shows its words, and an answer that leaves the outcome open goes to
 * settleEdit() together with the flight. Whether a save is running is not stored in the dialog but
 * asked of the shared Flights, so a dialog reopened on the same entry shows it too.
 */
#include "admin/dict_edit_dialog.h"

#include "core/net/action.h"
#include "core/records/dict_api.h"
#include "core/records/dict_edit_api.h"
#include "core/records/digits_of.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxWidth = 460;
const auto kSave = u"Сохранить"_s;
const auto kSaving = u"Сохранение…"_s;
const auto kBadInn = u"ИНН должен состоять из 10 цифр (организация) или 12 (предприниматель)."_s;
const auto kInfo =
    u"Если менять НАЗВАНИЕ: все задачи и списания этого поставщика переедут на новое имя, чтобы "
    u"его котёл не разделился надвое. Правка ИНН ни на что, кроме поиска, не влияет."_s;

} // namespace

// Tests the length alone, not the characters or the check digits; save() passes it what digitsOf()
// returned.
bool isInnLength(const QString &digits)
{
    return digits.size() == 10 || digits.size() == 12;
}

// The kind decides which fields exist: m_inn is made only for a supplier and m_fullName only for a
// payer. For other kinds both stay null and only the name can be edited, so code that reads them
// has to test the pointer first.
DictEditDialog::DictEditDialog(const QString &actorEmail, const QString &kind, const QString &noun,
                               const DictItem &entry, QWidget *parent)
    : CardDialog(parent), m_actorEmail(actorEmail), m_kind(kind), m_entry(entry),
      m_supplier(kind == u"supplier"), m_payer(kind == u"payer")
{
    setModal(true);
    setWindowTitle(u"Правка: "_s + noun);
    // The same value as maximum and minimum fixes the width, while the height still follows the
    // fields and the wrapped error text.
    setMaximumWidth(kMaxWidth);
    setMinimumWidth(kMaxWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(adminIcon(AdminIcon::Pencil, Theme::kAccent, 20).pixmap(20, 20));
    auto *title = new QLabel(u"Правка: "_s + noun, this);
    title->setObjectName(u"title"_s);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Theme::bodyFont(17, QFont::Bold));
    head->addWidget(icon);
    head->addWidget(title, 1);
    layout->addLayout(head);

    m_name = field(m_payer ? u"Сокращённое наименование"_s : u"Название"_s, entry.name);
    if (m_payer)
        m_fullName = field(u"Полное наименование"_s, entry.fullName);
    if (m_supplier) {
        m_inn = field(u"ИНН"_s, entry.inn);
        auto *info = new QLabel(kInfo, this);
        info->setObjectName(u"info"_s);
        info->setTextFormat(Qt::PlainText);
        info->setWordWrap(true);
        info->setFont(Theme::bodyFont(12));
        QColor tint = Theme::kAmber;
        // 30 of 255 is about 12 % opacity, so the note's background is a faint wash of the colour
        // its text has in full.
        tint.setAlpha(30);
        info->setStyleSheet(
            u"color:%1;background:%2;border:1px solid %3;border-radius:8px;padding:10px;"_s.arg(
                Theme::css(Theme::kAmber), Theme::css(tint),
                Theme::css(Theme::mix(Theme::kSurface, Theme::kAmber, 0.5))));
        layout->addWidget(info);
    }

    m_error = new QLabel(this);
    m_error->setObjectName(u"error"_s);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    setTextColor(m_error, Theme::kError);
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(u"Отмена"_s, this);
    // Push buttons in a QDialog are auto-default: with the focus on this one, Enter would cancel.
    // Switched off, Enter stays with the save button.
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(kSave, this);
    m_save->setDefault(true);
    m_save->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:8px;padding:8px 16px;"
        "font-weight:bold;} QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // A save of this entry from a dialog closed since shows here under way until it is over.
    followFlights(
        this, [this](const Api::ActionKey &key) { return key == editKey(); }, [this] { showSaving(); });
    // A save may already be running when the dialog opens, so the buttons are set once here
    // without waiting for a change in the flights.
    showSaving();
}

// Appends to the dialog's layout, which must therefore exist already; the order of the calls is
// the order on the screen. The label also becomes the input's object name.
QLineEdit *DictEditDialog::field(const QString &label, const QString &value)
{
    auto *caption = new QLabel(label, this);
    caption->setFont(Theme::bodyFont(12));
    setTextColor(caption, Theme::kTextSecondary);
    QLineEdit *input = adminInput(QString(), 0, this);
    input->setObjectName(label);
    input->setText(value);
    layout()->addWidget(caption);
    layout()->addWidget(input);
    return input;
}

// isHidden() tells whether the label itself was hidden, so the text is also found while the dialog
// is not on the screen; isVisible() would be false then.
QString DictEditDialog::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

// Built from the id and not the name, so the key stays the same while the name is being edited,
// for example "supplier 7".
Api::ActionKey DictEditDialog::editKey() const
{
    return {u"dict.edit"_s, u"%1 %2"_s.arg(m_kind).arg(m_entry.id)};
}

void DictEditDialog::showSaving()
{
    const Api::Flights &flights = Api::Flights::instance();
    const bool saving = flights.underWay(editKey());
    m_save->setText(saving ? kSaving : kSave);
    showUnderWay(m_save, saving);
    // The check may wait as long as the server is away: the dialog may be left meanwhile.
    m_cancel->setEnabled(!saving || flights.checking(editKey()));
}

// An empty text hides the line, which is how save() clears an earlier error.
void DictEditDialog::showError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QCoro::Task<> DictEditDialog::save()
{
    if (Api::Flights::instance().underWay(editKey()))
        co_return;
    const QString name = m_name->text().trimmed();
    // Fields the kind does not show go as the entry has them, read the same way.
    const QString inn = digitsOf(m_inn ? m_inn->text() : m_entry.inn);
    // A null pointer means the kind has no such field. The entry's own value then goes back to the
    // server unchanged apart from the trimming, instead of being sent as blank.
    const QString fullName = (m_fullName ? m_fullName->text() : m_entry.fullName).trimmed();
    if (name.isEmpty()) {
        showError(u"Введите название."_s);
        co_return;
    }
    if (m_payer && fullName.isEmpty()) {
        showError(u"Укажите полное наименование плательщика."_s);
        co_return;
    }
    // Only suppliers are held to this: 11 digits are refused here, while an entry of another kind
    // passes with whatever INN it has.
    if (m_supplier && !isInnLength(inn)) {
        showError(kBadInn);
        co_return;
    }
    QPointer self(this);
    const Api::ActionKey key = editKey();
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing may be sent. The message appears only if another save of this entry
    // holds the key; otherwise the attempt ends silently.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            showError(QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    showSaving();
    showError(QString());
    const Api::Result<QString> result =
        co_await ApiClient::dictEdit(*flight, m_kind, m_entry.id, name, m_actorEmail, fullName, inn);
    // A dialog hidden during the wait has already been left, so it is neither accepted nor given
    // an error.
    if (!self || !isVisible())
        co_return;
    if (result) {
        // Set before accept(), because whoever reacts to the acceptance may read details()
        // straight away.
        m_details = *result;
        accept();
        co_return;
    }
    // Not a refusal, so the server may have made the edit all the same. The values sent go along
    // to be compared with the dictionary, and moving the flight keeps the entry under way
    // meanwhile. DictItem takes the INN before the full name, the reverse of dictEdit().
    if (!result.error().refused()) {
        const DictItem sent{m_entry.id, name, inn, fullName};
        co_await settleEdit(std::move(*flight), sent, result.error());
        co_return;
    }
    // Released before showSaving(), which asks the flights about this key and would otherwise
    // still show the save as running.
    flight.reset();
    showSaving();
    showError(result.error().words);
}

// The save stays under way while the dictionary is read again: an edit the server made without answering
// closes the dialog as saved; only one the entry does not carry is offered again.
QCoro::Task<> DictEditDialog::settleEdit(Api::Flight flight, DictItem sent, Api::Failure failure)
{
    QPointer self(this);
    const ActionTold told = [this](const QString &words) {
        showError(words);
        m_cancel->setEnabled(true); // the check may wait as long as the server is away
    };
    const Api::DoneLook look = dictHoldsLook(m_kind, sent);
    const Api::Result<> answer = Api::fail(failure);
    const Api::Result<> ran = co_await settleAction(this, flight, answer, look, told);
    // Stops when the dialog is gone or hidden, and also when the check failed with nothing to tell
    // the user.
    if (!self || !isVisible() || (!ran && !saysSomething(ran)))
        co_return;
    if (ran) {
        // The server's summary of the change went with the answer that never came.
        m_details = sent.name;
        accept();
        co_return;
    }
    // The fields still hold what was typed, so the same edit can be sent again.
    showSaving();
    showError(ran.error().words);
}
