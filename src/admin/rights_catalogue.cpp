/*
 * Holds the fixed content of the rights panel and the rules that tie one right to another. The
 * catalogue gives the order in which RightsList shows rows, headings and gaps, while two separate
 * tables say which sub-right belongs to which section. rightWrites() joins the tables into the
 * list of changes that one switch causes, using parentOf() when a right goes on and childrenOf()
 * when it goes off. The catalogue does not name a sub-right's section, so a new sub-right has to
 * be entered in the catalogue and in both tables. Everything is built on first use and is
 * read-only afterwards.
 */
#include "admin/rights_catalogue.h"

using namespace Qt::StringLiterals;

namespace {

using Type = PanelItem::Type;

// Fills PanelItem by position. Key, label and hint are all QString, so a change in the order of
// the struct's fields would still compile and put the texts in the wrong places.
PanelItem row(RightKind kind, const QString &key, const QString &label, const QString &hint)
{
    return PanelItem{Type::Row, kind, key, label, hint};
}
// A section differs from a single right only in its kind. RightsList draws both as a box; what
// makes the section a parent is its entry in the tables further down.
PanelItem section(const QString &key, const QString &label, const QString &hint)
{
    return row(RightKind::Section, key, label, hint);
}
// The item carries no link to its section. RightsList puts a sub-right into the block that is open
// at that point, so its place in the catalogue decides where it appears.
PanelItem sub(const QString &key, const QString &label, const QString &hint)
{
    return row(RightKind::Sub, key, label, hint);
}
PanelItem single(const QString &key, const QString &label, const QString &hint)
{
    return row(RightKind::Single, key, label, hint);
}
// For everything that is not a right. The text travels in label, and key and hint stay empty. The
// kind is a mere filler, as RightsList looks at it for rows only. Dividers and gaps pass no text
// at all.
PanelItem text(Type type, const QString &content = {})
{
    return PanelItem{type, RightKind::Single, {}, content, {}};
}

// Shared by the sections that open from the home screen; the personnel and logistics sections
// bring hints of their own.
const auto kHomeSection = u"Доступ к разделу на главной"_s;

// The order here is the order on screen. Sub-rights have to follow their section directly: a
// heading, a note, a gap or a box in between makes RightsList start a new block. Each key may
// appear once, because RightsList keeps one index per key, and it must also be known to
// rightField(), through which showUser() reads the value.
QList<PanelItem> buildCatalogue()
{
    return {
        section(u"can_view_supply"_s, u"Снабжение завода"_s, kHomeSection),
        sub(u"can_create_task"_s, u"Отдел снабжения"_s, u"Подача заявок и контроль своих задач"_s),
        sub(u"can_manage_delivery"_s, u"Поставки"_s, u"Отметка прихода товара (комплектовщик)"_s),
        sub(u"can_view_pot"_s, u"Балансы поставщиков"_s, u"Просмотр остатков по предоплатам"_s),
        sub(u"can_view_reports"_s, u"Отчёты"_s, u"Все задачи по проекту или узлу"_s),
        text(Type::GroupGap),
        section(u"can_view_prod"_s, u"Производство"_s, kHomeSection),
        sub(u"can_manage_prod"_s, u"Запуск проекта"_s, u"Загрузка папки проекта в производство"_s),
        sub(u"can_prod_report"_s, u"Отчёт производства"_s, u"Проекты в работе и их узлы"_s),
        sub(u"can_prod_cut"_s, u"Участок термической обработки"_s, u"Лазер, плазма, гидроабразив"_s),
        sub(u"can_prod_mech"_s, u"Участок мехобработки"_s, u"Токарные и фрезерные работы"_s),
        sub(u"can_prod_weld"_s, u"Сварочный участок"_s, u"Сварка узлов"_s),
        sub(u"can_prod_asm"_s, u"Сборочный участок"_s, u"Сборка узлов"_s),
        sub(u"can_prod_asup"_s, u"АСУП"_s, u"Электромонтажные работы"_s),
        sub(u"can_prod_edit"_s, u"Редактирование проектов"_s,
            u"Правка и УДАЛЕНИЕ проектов на всех участках"_s),
        text(Type::GroupGap),
        section(u"can_view_finance"_s, u"Финансы"_s, kHomeSection),
        sub(u"can_manage_supply"_s, u"План оплат"_s, u"Формирование плана оплат"_s),
        sub(u"can_manage_finance"_s, u"Согласование оплат"_s, u"Согласование счетов"_s),
        sub(u"can_manage_payments"_s, u"Оплаты"_s, u"Согласованные счета: просмотр и перенос"_s),
        sub(u"can_cash_view"_s, u"Касса: просмотр"_s,
            u"Видеть операции кассы, ведомости и остаток на сегодня. Без права вносить приход и расход"_s),
        sub(u"can_cash_manage"_s, u"Касса: ведение"_s,
            u"Приход, расход, ведомости авансов. Просмотр входит в это право — отдельно его выдавать не нужно"_s),
        sub(u"can_view_cost"_s, u"Себестоимость"_s, u"Плановая и фактическая по проектам"_s),
        sub(u"can_view_buh"_s, u"Бухгалтерия"_s, u"Все задачи — только просмотр"_s),
        text(Type::GroupGap),
        section(u"can_view_settings"_s, u"Настройки"_s, kHomeSection),
        sub(u"can_manage_access"_s, u"Настройка доступов"_s, u"Раздача прав сотрудникам"_s),
        sub(u"can_manage_dicts"_s, u"Управление справочниками"_s, u"Заказчики, поставщики, приоритеты"_s),
        sub(u"can_manage_prices"_s, u"Закупочные цены"_s,
            u"Цена материала, ₽ за кг (для себестоимости)"_s),
        sub(u"can_manage_storage"_s, u"Память сервера"_s, u"Сколько занято и чем, уборка мусора"_s),
        sub(u"can_view_logs"_s, u"Логи"_s, u"Кто и что делал: все действия людей в КВИЛМО"_s),
        text(Type::Heading, u"КАДРЫ"_s),
        section(u"can_view_hr"_s, u"Кадры — вход в раздел"_s,
                u"Только плашка «Кадры» на главном экране. Само по себе это право НЕ показывает ни одного "
                u"сотрудника — что человек увидит внутри, задают права ниже"_s),
        sub(u"can_view_hr_pay"_s, u"Оплата труда — полный доступ"_s,
            u"Весь список сотрудников по ВСЕМ участкам вместе со ставками и окладами. Заводить, принимать и "
            u"табелировать — только по отдельным правам ниже"_s),
        text(Type::SmallHeading, u"КАДРЫ · МАРШРУТ ПРИЁМА НА РАБОТУ"_s),
        single(u"can_hr_hire"_s, u"Приём сотрудника на работу"_s,
               u"Создавать заявку на приём: данные человека, оплата, руководитель"_s),
        single(u"can_hr_approve"_s, u"Согласование приёма на работу"_s,
               u"Согласовать заявку и задать официальную зарплату"_s),
        single(u"can_hr_exec"_s, u"Согласование исполнительным директором"_s,
               u"Второй шаг маршрута приёма и увольнения. Этим же правом подписываются служебные записки"_s),
        single(u"can_hr_gen"_s, u"Согласование генеральным директором"_s,
               u"Третий шаг маршрута приёма и увольнения. Этим же правом подписываются служебные записки"_s),
        single(u"can_hr_memo"_s, u"Формирование служебных записок"_s,
               u"Создавать записки о премировании и депремировании. Подписывают их согласующие приём и оба "
               u"директора"_s),
        single(u"can_hr_official"_s, u"Официальное трудоустройство"_s,
               u"Оформить человека в 1С и отметить, что сделано. Этот шаг проходят только те заявки, где он "
               u"отмечен"_s),
        single(u"can_hr_skud"_s, u"Заведение в систему СКУД"_s,
               u"Последний шаг маршрута: после отметки сотрудник появляется в реестре"_s),
        text(Type::SmallHeading, u"КАДРЫ · ТАБЕЛЬ"_s),
        single(
            u"can_hr_tab"_s, u"Табель: ведение"_s,
            u"Отмечать часы по своим участкам и сдавать табель. ВДОБАВОК открывает список сотрудников этих "
            u"участков СО СТАВКАМИ — чужие участки остаются не видны. Участки отмечаются ниже"_s),
        single(u"can_hr_tab_check"_s, u"Табель: техническая проверка"_s,
               u"Шаг 1 утверждения: проверить табель на технические ошибки. После проверки табель уходит "
               u"начальнику производства"_s),
        single(u"can_hr_tab_prod"_s, u"Табель: утверждение начальником производства"_s,
               u"Шаг 2 утверждения: подтвердить, что часы верны"_s),
        single(u"can_hr_tab_dir"_s, u"Табель: утверждение исполнительным директором"_s,
               u"Шаг 3, последний: после него табель закрыт и уходит в расчёт заработной платы"_s),
        single(u"can_hr_vac_all"_s, u"План отпусков: весь завод (только просмотр)"_s,
               u"Показывает отпуска всех людей на всех участках. Править НЕ разрешает — для правки нужна "
               u"галочка выше и участки"_s),
        single(
            u"can_hr_tab_review"_s, u"Табели на проверке: просмотр"_s,
            u"Открывает раздел «Табели на проверке» БЕЗ права подписи. Тем, у кого есть любое из трёх прав "
            u"выше, раздел открыт и без этой галочки"_s),
        text(Type::Note,
             u"Все три утверждения обязательны и идут строго по очереди. Выдайте их разным людям — "
             u"иначе табель некому будет передавать."_s),
        text(Type::Divider),
        single(
            u"can_view_service"_s, u"Сервисный отдел"_s,
            u"Полный доступ: реестр клиентов, заведение и правка досье и оборудования. Плюс клиенты сервиса "
            u"в выборе проекта при заведении задачи в снабжение"_s),
        text(Type::Divider),
        section(u"can_logistics_view"_s, u"Логистика: просмотр"_s,
                u"Видеть раздел «Логистика» — пул заявок и маршрут дня на карте. Заводить заявки на забор и "
                u"доставку. Без права набирать маршрут и ставить отметки"_s),
        sub(u"can_logistics"_s, u"Логистика: логист"_s,
            u"Набирать маршрут на день, ставить отметки «Груз забран» и «Доставлено», точку завода. Просмотр "
            u"входит в это право"_s),
        text(Type::Divider),
        single(u"can_delete_messages"_s, u"Удаление сообщений"_s,
               u"Удалять любые сообщения — в задачах и в мессенджере"_s),
        single(u"can_manage_groups"_s, u"Управление группами"_s,
               u"Создавать и удалять группы, менять состав и оформление"_s),
        single(u"can_delete_tasks"_s, u"Удаление задач"_s,
               u"Удалять любые задачи насовсем (правым кликом)"_s),
        single(u"can_edit_any"_s, u"Редактирование задач на любом этапе"_s,
               u"Менять поставщика, номер и суммы счёта в любом статусе. Каждая правка попадает в историю "
               u"задачи"_s),
    };
}

// One pair per sub-right, with the section second. The order carries no meaning, as parentOf()
// looks for a match and stops at the first, so a second pair for the same sub-right would have no
// effect. Rights that stand alone, such as can_hr_hire, are absent, and switching them on
// therefore touches nothing else.
QList<std::pair<QString, QString>> buildParents()
{
    const QString supply = u"can_view_supply"_s, finance = u"can_view_finance"_s,
                  settings = u"can_view_settings"_s, prod = u"can_view_prod"_s;
    return {
        {u"can_manage_supply"_s, finance},
        {u"can_create_task"_s, supply},
        {u"can_manage_delivery"_s, supply},
        {u"can_view_pot"_s, supply},
        {u"can_view_reports"_s, supply},
        {u"can_view_buh"_s, finance},
        {u"can_manage_finance"_s, finance},
        {u"can_manage_payments"_s, finance},
        {u"can_view_cost"_s, finance},
        {u"can_cash_view"_s, finance},
        {u"can_cash_manage"_s, finance},
        {u"can_manage_prices"_s, settings},
        {u"can_manage_access"_s, settings},
        {u"can_manage_speed"_s, settings},
        {u"can_manage_dicts"_s, settings},
        {u"can_manage_storage"_s, settings},
        {u"can_view_logs"_s, settings},
        {u"can_manage_prod"_s, prod},
        {u"can_prod_report"_s, prod},
        {u"can_prod_cut"_s, prod},
        {u"can_prod_mech"_s, prod},
        {u"can_prod_weld"_s, prod},
        {u"can_prod_asm"_s, prod},
        {u"can_prod_asup"_s, prod},
        {u"can_prod_edit"_s, prod},
        {u"can_view_hr_pay"_s, u"can_view_hr"_s},
        {u"can_logistics"_s, u"can_logistics_view"_s},
    };
}

// The same relation as buildParents(), seen from the section: 4 + 7 + 6 + 8 + 1 + 1 = 27
// sub-rights. Both tables are written by hand and have to agree. A sub-right left out here would
// stay on when its section is switched off; one left out there would go on without its section.
// The order inside a list is the order in which rightWrites() emits the changes, not the order on
// screen.
QList<std::pair<QString, QStringList>> buildChildren()
{
    return {
        {u"can_view_supply"_s,
         {u"can_create_task"_s, u"can_manage_delivery"_s, u"can_view_pot"_s, u"can_view_reports"_s}},
        {u"can_view_finance"_s,
         {u"can_manage_supply"_s, u"can_manage_finance"_s, u"can_manage_payments"_s, u"can_view_buh"_s,
          u"can_view_cost"_s, u"can_cash_view"_s, u"can_cash_manage"_s}},
        {u"can_view_settings"_s,
         {u"can_manage_access"_s, u"can_manage_speed"_s, u"can_manage_dicts"_s, u"can_manage_storage"_s,
          u"can_view_logs"_s, u"can_manage_prices"_s}},
        {u"can_view_prod"_s,
         {u"can_manage_prod"_s, u"can_prod_report"_s, u"can_prod_cut"_s, u"can_prod_mech"_s,
          u"can_prod_weld"_s, u"can_prod_asm"_s, u"can_prod_asup"_s, u"can_prod_edit"_s}},
        {u"can_view_hr"_s, {u"can_view_hr_pay"_s}},
        {u"can_logistics_view"_s, {u"can_logistics"_s}},
    };
}

} // namespace

// Built at the first call and kept until the program ends, so callers may hold on to the
// reference. C++ guarantees that the initialisation of a local static runs once, even if threads
// meet here.
const QList<PanelItem> &rightsCatalogue()
{
    static const QList<PanelItem> catalogue = buildCatalogue();
    return catalogue;
}

const QList<std::pair<QString, QString>> &rightParent()
{
    static const QList<std::pair<QString, QString>> parents = buildParents();
    return parents;
}

const QList<std::pair<QString, QStringList>> &rightChildren()
{
    static const QList<std::pair<QString, QStringList>> children = buildChildren();
    return children;
}

// No section is itself a sub-right of another, so one lookup is enough and nobody has to climb
// further. For example, can_prod_cut gives can_view_prod, while can_view_prod gives an empty
// string.
QString parentOf(const QString &key)
{
    for (const auto &[child, parent] : rightParent()) {
        if (child == key)
            return parent;
    }
    return {};
}

// For can_view_hr this gives can_view_hr_pay alone. The can_hr_ rights stand below the same
// heading on screen but are not its children, so switching the personnel section off leaves them
// as they are.
QStringList childrenOf(const QString &key)
{
    for (const auto &[parent, children] : rightChildren()) {
        if (parent == key)
            return children;
    }
    return {};
}

// Only works out the changes; it neither stores them nor looks at the present values, so an entry
// may repeat what is already set. Each key appears at most once in the result.
QList<std::pair<QString, bool>> rightWrites(const QString &key, bool value)
{
    QList<std::pair<QString, bool>> writes{{key, value}};
    if (value) {
        // A sub-right is of use only with its section open, so the section goes on too. For a
        // section or a single right the parent is empty and nothing is added.
        if (const QString parent = parentOf(key); !parent.isEmpty())
            writes.append({parent, true});
    }
    // Managing the cash desk includes viewing it. Switching can_cash_manage on gives three writes:
    // the key itself, can_view_finance and can_cash_view, all true.
    if (key == u"can_cash_manage" && value)
        writes.append({u"can_cash_view"_s, true});
    // The same rule in the other direction: without viewing there is no managing. Switching
    // can_cash_view off gives two writes, and the finance section stays on.
    if (key == u"can_cash_view" && !value)
        writes.append({u"can_cash_manage"_s, false});
    // Switching a section off takes its sub-rights along: can_view_finance gives 1 + 7 = 8 writes.
    // Both cash rights are among the seven, so the cash rules above need not run for it. Switching
    // the section on again restores none of them, as only the section itself is written then.
    if (!value) {
        for (const QString &child : childrenOf(key))
            writes.append({child, false});
    }
    return writes;
}
