// The access screen's writes: rights and the login permission, names, passwords and deletion.

#include "admin/access_screen.h"
#include "admin/access_summary.h"
#include "admin/rights_catalogue.h"
#include "admin/rights_panel.h"
#include "admin/user_admin_blocks.h"
#include "core/net/action.h"
#include "core/records/access_api.h"
#include "core/records/right_keys.h"
#include "core/session/user_admin_api.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/screen_message.h"
#include "core/ui/toast.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// One switch of one user's right is one action, whichever screen shows the user.
Api::ActionKey rightKey(const QString &userId, const QString &key)
{
    return {u"access.set"_s, userId + u' ' + key};
}

} // namespace

QCoro::Task<> AccessScreen::togglePerm(std::shared_ptr<AppUser> user, QString key, bool value)
{
    QPointer self(this);
    const Api::ActionKey right = rightKey(user->id, key);
    std::optional<Api::Flight> flight = co_await takeFlight(this, right);
    if (!self)
        co_return;
    if (!flight) {
        userChanged(*user); // the switch goes back to what stands while that change is out
        if (Api::Flights::instance().underWay(right))
            showMessage(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    // What this change wrote and what stood there before: only these keys are its to undo.
    QList<std::tuple<bool RightFlags::*, bool, bool>> altered; // field, before, written
    for (const auto &[writeKey, writeValue] : rightWrites(key, value)) {
        bool RightFlags::*field = rightField(writeKey);
        if (!field)
            continue;
        if (user.get()->*field != writeValue)
            altered.append({field, user.get()->*field, writeValue});
        user.get()->*field = writeValue;
    }
    userChanged(*user);
    const bool cascaded = std::any_of(altered.cbegin(), altered.cend(), [&key](const auto &change) {
        return std::get<0>(change) != rightField(key);
    });

    const QString userId = user->id;
    ++m_changesInFlight[userId];
    const Api::Result<> done = co_await ApiClient::setAccess(*flight, email, userId, key, value);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::rightHoldsLook(email, userId, key, value);
    const Api::Result<> ran = co_await settled(*flight, done, look);
    if (!self)
        co_return;
    if (ran) {
        // The server is told only the switched key; whether it cascades too is its own affair, so the
        // rights it holds are read back whenever this change moved other switches.
        changeFinished(userId, cascaded);
        co_return;
    }
    for (const auto &[field, before, written] : altered) {
        if (user.get()->*field == written)
            user.get()->*field = before;
    }
    userChanged(*user);
    showNotChanged(ran.error());
    changeFinished(userId, true);
}

QCoro::Task<Api::Result<>> AccessScreen::settled(Api::Flight &flight, Api::Result<> done, Api::DoneLook look)
{
    // A change that got no answer may be stored all the same: the switch stays as switched while the stored
    // rights are read again, and goes back only when they still show it missing.
    const ActionTold told = [this](const QString &words) { showMessage(this, words); };
    co_return co_await settleAction(this, flight, std::move(done), std::move(look), told);
}

QCoro::Task<> AccessScreen::toggle(std::shared_ptr<AppUser> user, bool value)
{
    const QString userId = user->id;
    const QString key = u"allowed"_s;
    QPointer self(this);
    const Api::ActionKey right = rightKey(userId, key);
    std::optional<Api::Flight> flight = co_await takeFlight(this, right);
    if (!self)
        co_return;
    if (!flight) {
        userChanged(*user);
        if (Api::Flights::instance().underWay(right))
            showMessage(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    user->allowed = value;
    userChanged(*user);
    ++m_changesInFlight[userId];
    const Api::Result<> done = co_await ApiClient::setAccess(*flight, email, userId, key, value);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::rightHoldsLook(email, userId, key, value);
    const Api::Result<> ran = co_await settled(*flight, done, look);
    if (!self)
        co_return;
    if (ran) {
        changeFinished(userId, false);
        co_return;
    }
    // A later switch of the same permission stands; only this change's own value is undone.
    if (user->allowed == value) {
        user->allowed = !value;
        userChanged(*user);
    }
    showNotChanged(ran.error());
    changeFinished(userId, true);
}

void AccessScreen::changeFinished(const QString &userId, bool wantsReread)
{
    if (--m_changesInFlight[userId] <= 0)
        m_changesInFlight.remove(userId);
    if (wantsReread)
        m_rereadWanted.insert(userId);
    rereadWhenIdle(userId);
}

void AccessScreen::rereadWhenIdle(const QString &userId)
{
    // Read back only once no change of that user is out, or the answer could undo one still on its way.
    if (!m_changesInFlight.contains(userId) && m_rereadWanted.remove(userId))
        reread(userId);
}

QCoro::Task<> AccessScreen::reread(QString userId)
{
    QPointer self(this);
    const auto users = co_await ApiClient::fetchAccessUsers(email);
    if (!self || !users)
        co_return;
    if (m_changesInFlight.contains(userId)) {
        m_rereadWanted.insert(userId);
        co_return;
    }
    const auto stored = std::find_if(users->cbegin(), users->cend(),
                                     [&userId](const AppUser &user) { return user.id == userId; });
    if (stored == users->cend())
        co_return;
    QList<std::shared_ptr<AppUser>> records;
    for (const auto &listed : m_state.users) {
        if (listed->id == userId)
            records << listed;
    }
    if (m_state.selected && m_state.selected->id == userId && !records.contains(m_state.selected))
        records << m_state.selected;
    for (const auto &record : records) {
        static_cast<RightFlags &>(*record) = static_cast<const RightFlags &>(*stored);
        record->allowed = stored->allowed;
        record->unread = stored->unread;
        record->realName = stored->realName;
        record->firstName = stored->firstName;
        record->lastName = stored->lastName;
        userChanged(*record);
    }
}

void AccessScreen::showErr(const QString &code)
{
    showMessage(this, code == u"cannot_edit_superadmin" ? u"Нельзя менять права супер-администратора."_s
                                                        : u"Не удалось изменить право."_s);
}

void AccessScreen::showNotChanged(const Api::Failure &failure)
{
    // Only a refusal says the server did not take it; anything else in the one wording of every action.
    if (failure.refused())
        showErr(failure.code);
    else
        showMessage(this, failure.words);
}

// The name, password or deletion of the user out, from this screen or one closed since.
bool AccessScreen::adminBusy(const QString &userEmail)
{
    return Api::Flights::instance().anyUnderWay(
        [&userEmail](const Api::ActionKey &key) { return key.record == userEmail && isAdminAction(key); });
}

bool AccessScreen::isAdminAction(const Api::ActionKey &key)
{
    return key.action == u"admin.user.name" || key.action == u"admin.password" ||
           key.action == u"admin.user.delete";
}

void AccessScreen::showAdminBusy()
{
    if (m_panel && m_panel->adminBlocks())
        m_panel->adminBlocks()->setBusy(adminBusy(m_panel->user()->email));
}

QCoro::Task<> AccessScreen::saveNameFor(std::shared_ptr<AppUser> user, QString first, QString last)
{
    QPointer self(this);
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{u"admin.user.name"_s, user->email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            showMessage(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    showAdminBusy();
    const Api::Result<> sent = co_await NameApi::setFor(*flight, email, user->email, first, last);
    if (!self)
        co_return;
    // Built outside the coroutine's awaited call: the stored name of the user read back.
    const Api::DoneLook look = ApiClient::userNamedLook(email, user->email, first, last);
    const Api::Result<> ran = co_await settled(*flight, sent, look);
    if (!self)
        co_return;
    flight.reset();
    showAdminBusy();
    const bool result = ran.has_value();
    if (result) {
        user->firstName = first;
        user->lastName = last;
        userChanged(*user);
        // The list shows the name the server forms from the two; only the server knows it.
        m_rereadWanted.insert(user->id);
        rereadWhenIdle(user->id);
    }
    showMessage(this,
                result ? u"Имя сохранено. У самого человека оно появится после того, как он зайдёт заново."_s
                       : ran.error().words);
}

QCoro::Task<> AccessScreen::setPasswordFor(std::shared_ptr<AppUser> user, QString password)
{
    if (password.trimmed().size() < 3) {
        QToast::err(this, u"Пароль не короче 3 знаков."_s);
        co_return;
    }
    QPointer self(this);
    // No read shows a password: after a change that got no answer the next one asks first.
    const Api::ActionKey key{u"admin.password"_s, user->email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    showAdminBusy();
    const Api::Result<> result = co_await NameApi::setPasswordFor(*flight, email, user->email, password);
    if (!self)
        co_return;
    if (!result && !result.error().refused()) {
        const Api::DoneLook none;
        const Api::Result<> ran = co_await settleAction(this, *flight, result, none);
        if (!self)
            co_return;
        flight.reset();
        showAdminBusy();
        QToast::err(this, ran.error().words);
        co_return;
    }
    flight.reset();
    showAdminBusy();
    if (result) {
        m_state.ctrls.insert(u"p:"_s + user->email, QString());
        if (m_panel && m_panel->user() == user && m_panel->adminBlocks())
            m_panel->adminBlocks()->clearPassword();
        QToast::ok(this, u"Пароль установлен. Сообщите его сотруднику."_s);
        co_return;
    }
    QToast::err(this, result.error().words);
}

QCoro::Task<> AccessScreen::deleteUser(std::shared_ptr<AppUser> user)
{
    QPointer self(this);
    ConfirmDeleteOptions options;
    options.extra =
        u"Задачи, история и переписка останутся. В задачах его имя будет с пометкой «удалён». Если "
        u"человек вернётся — зарегистрируйте его снова на ту же почту, и пометка исчезнет."_s;
    options.permanent = false;
    const QString text = shownUserName(*user) + u" ("_s + user->email +
                         u") больше не сможет войти в Квилмо, и все его права будут сняты."_s;
    const bool yes = co_await confirmDelete(this, u"Удалить пользователя?"_s, text, options);
    if (!yes || !self)
        co_return;
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{u"admin.user.delete"_s, user->email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    showAdminBusy();
    const Api::Result<> sent = co_await NameApi::deleteUser(*flight, email, user->email);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::userGoneLook(email, user->email);
    const Api::Result<> ran = co_await settled(*flight, sent, look);
    if (!self)
        co_return;
    flight.reset();
    showAdminBusy();
    if (ran) {
        QToast::ok(this, u"Пользователь удалён"_s);
        if (m_state.selected == user)
            closePanel();
        load();
        co_return;
    }
    QToast::err(this, ran.error().words);
}
