/*
 * Fills the settings hub with a tile for each screen the account may open. The rights are read
 * while the page is built, and a super administrator passes every condition. A tile holds a
 * function that makes its screen, so a screen is created on the click and handed to open(), not in
 * advance.
 */
#include "admin/settings_screen.h"

#include "admin/access_screen.h"
#include "admin/apk_upload_screen.h"
#include "admin/dictionaries_screen.h"
#include "admin/logs_screen.h"
#include "admin/release_upload_screen.h"
#include "admin/server_storage_screen.h"
#include "admin/settings_tile.h"
#include "admin/user_register_screen.h"

using namespace Qt::StringLiterals;

SettingsScreen::SettingsScreen(const QString &email, const SettingsRights &rights, QWidget *parent)
    : HubPage(u"Настройки"_s, parent)
{
    const bool isSuper = rights.isSuper;
    // makeScreen is auto because each lambda passed in has its own type. It is captured by value,
    // as are the email and flags inside it, because the click comes after this constructor has
    // returned.
    const auto tile = [this](AdminIcon icon, const QString &title, const QString &subtitle, auto makeScreen) {
        addTile(settingsTile(
            icon, title, subtitle, [this, makeScreen] { open(makeScreen()); }, TileTitleFit::ShrinkFirst));
    };
    if (isSuper)
        tile(AdminIcon::PersonPlus, u"Регистрация пользователя"_s, u"Завести нового сотрудника"_s,
             [email] { return new UserRegisterScreen(email); });
    if (rights.canManageAccess || isSuper)
        tile(AdminIcon::Shield, u"Настройка доступов"_s, u"Права сотрудников"_s,
             [email, isSuper] { return new AccessScreen(email, isSuper); });
    // Either right brings up the tile, and the flags tell the screen which part to allow:
    // canManagePrices alone gives dicts false and prices true.
    if (rights.canManageDicts || rights.canManagePrices || isSuper) {
        const bool dicts = rights.canManageDicts || isSuper;
        const bool prices = rights.canManagePrices || isSuper;
        tile(AdminIcon::Book, u"Справочники"_s, u"Реестры данных"_s, [email, dicts, prices] {
            return new DictionariesScreen(email, {.dicts = dicts, .prices = prices});
        });
    }
    if (rights.canViewLogs || isSuper)
        tile(AdminIcon::History, u"Логи"_s, u"Кто и что делал"_s, [email] { return new LogsScreen(email); });
    if (rights.canManageStorage || isSuper)
        tile(AdminIcon::Drives, u"Память сервера"_s, u"Сколько занято и чем"_s,
             [email] { return new ServerStorageScreen(email); });
    if (isSuper) {
        tile(AdminIcon::CloudUp, u"Загрузка обновлений"_s, u"Windows: новая версия программы"_s,
             [email] { return new ReleaseUploadScreen(email); });
        tile(AdminIcon::Phone, u"Мобильное приложение"_s, u"Android: залить новый APK"_s,
             [email] { return new ApkUploadScreen(email); });
    }
}
