/*
 * Builds the in-memory dictionaries, project list and employee list from constant tables and
 * serves them over GET routes. One DictStore is shared by the route handlers here and by the
 * editing routes installed at the end, so most answers are computed per request and show the
 * latest edits; the employee answer is built once from its table. The handlers own the store,
 * while a weak pointer lets other areas reach it without prolonging its life. A development route
 * can enlarge the store for trying long lists.
 */
#include "demo_dicts.h"

#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// The id is text here, unlike the numeric ids of dictionary entries, and goes out to the client as
// a string.
struct DemoEmployee
{
    const char16_t *id;
    const char16_t *name;
    const char16_t *email;
};

// Each demo login has its name here, so that headers, cards and signatures show a person, not an e-mail.
constexpr DemoEmployee kEmployees[] = {
    {u"1", u"Ирина Смирнова", u"admin@quilmo.local"},
    {u"2", u"Олег Петров", u"buyer@quilmo.local"},
    {u"3", u"Сергей Ковалёв", u"master@quilmo.local"},
    {u"4", u"Алёна Фёдорова", u"engineer@quilmo.local"},
    {u"5", u"Дмитрий Ёлкин", u"logist@quilmo.local"},
    {u"6", u"Наталья Орлова", u"office@quilmo.local"},
    {u"7", u"Галина Волкова", u"finance@quilmo.local"},
    {u"8", u"Марина Белова", u"hr@quilmo.local"},
    {u"9", u"Виктор Андреев", u"director@quilmo.local"},
    {u"10", u"Сергей Ковалёв", u"s.kovalev@quilmo.local"}, // a namesake of the master, for the pickers
};

// A seed row without an id; entriesOf numbers the rows by their position in the table.
struct DemoEntry
{
    const char16_t *name;
    const char16_t *inn;
    const char16_t *fullName;
};

// Some rows lack an INN or a full name. Seeds bypass the checks of the editing routes, so saving
// such a supplier again is refused with empty_inn until a number is given.
constexpr DemoEntry kSuppliers[] = {
    {u"ООО «Металлснаб»", u"5406123456", u"Общество с ограниченной ответственностью «Металлснаб»"},
    {u"АО «Сибирская сталь»", u"5402987654", u"Акционерное общество «Сибирская сталь»"},
    {u"ООО «Крепёж-Центр»", u"5410555333", u"Общество с ограниченной ответственностью «Крепёж-Центр»"},
    {u"ИП Ёлкин А. В.", u"540123456789", u"Индивидуальный предприниматель Ёлкин Андрей Викторович"},
    {u"ООО «Гидравлика Сибири»", u"5404777888", u""},
    {u"ООО «Инструмент плюс»", u"", u""},
    {u"Shanghai Steel Trading Co.", u"", u"Shanghai Steel Trading Co., Ltd."},
};

constexpr DemoEntry kPayers[] = {
    {u"ООО «КВИЛМО»", u"5405000001", u"Общество с ограниченной ответственностью «КВИЛМО»"},
    {u"ООО «КВИЛМО-Сервис»", u"5405000002", u"Общество с ограниченной ответственностью «КВИЛМО-Сервис»"},
};

// Plain names with no further fields. Ids follow the order of the rows, so inserting one in the
// middle shifts the ids after it.
constexpr const char16_t *kZakazchiki[] = {
    u"Производство",      u"Конструкторский отдел", u"Сервисный отдел",
    u"Логистика",         u"Администрация",         u"Заготовительный цех",
    u"Сварочный участок", u"Сборочный участок",     u"Малярный участок"};
constexpr const char16_t *kPrioritety[] = {u"Срочно", u"Высокий", u"Обычный", u"Низкий"};
constexpr const char16_t *kPositions[] = {u"Инженер-конструктор",
                                          u"Специалист по снабжению",
                                          u"Мастер участка",
                                          u"Бухгалтер",
                                          u"Электросварщик",
                                          u"Оператор лазерной резки",
                                          u"Генеральный директор",
                                          u"Исполнительный директор",
                                          u"Начальник производства",
                                          u"Главный инженер",
                                          u"Инспектор по кадрам",
                                          u"Слесарь-сборщик",
                                          u"Маляр",
                                          u"Кладовщик",
                                          u"Водитель погрузчика"};

// For special and client projects num holds a name instead of a number. A parentId of 0 means that
// no parent entry is linked.
struct DemoProekt
{
    int id;
    const char16_t *num;
    const char16_t *subtype;
    const char16_t *label;
    int parentId;
    const char16_t *parentNum;
    bool parentLost;
};

// Row 5 names the parent 23-087, which has no row of its own, hence parentId 0 with parentLost
// set. Rows 4 and 9 point at the ids of their parents, 1 and 8, so those ids must stay in step.
constexpr DemoProekt kProekty[] = {
    {1, u"24-101", u"osnova", u"24-101 Линия покраски", 0, u"", false},
    {2, u"24-102", u"osnova", u"24-102 Бункер-накопитель", 0, u"", false},
    {3, u"24-115", u"osnova", u"24-115 Конвейер ленточный", 0, u"", false},
    {4, u"24-101.1", u"dorabotka", u"24-101.1 Доработка линии покраски", 1, u"24-101", false},
    {5, u"23-087.2", u"dorabotka", u"23-087.2 Доработка рамы", 0, u"23-087", true},
    {6, u"Стенд испытательный", u"spec", u"Стенд испытательный", 0, u"", false},
    {7, u"Агрохолдинг «Колос»", u"client", u"Агрохолдинг «Колос» (сервис)", 0, u"", false},
    {8, u"458", u"osnova", u"458 Рама сварная", 0, u"", false},
    {9, u"458.1", u"dorabotka", u"458.1 Доработка рамы", 8, u"458", false},
    {10, u"Ремонт кровли цеха", u"spec", u"Ремонт кровли цеха", 0, u"", false},
};

} // namespace

QString Demo::typeLabelOf(const QString &subtype)
{
    if (subtype == u"osnova")
        return u"Основной"_s;
    if (subtype == u"dorabotka")
        return u"Доработка"_s;
    if (subtype == u"spec")
        return u"Спецпроект"_s;
    // Reached for client and for any unknown subtype alike, so a new subtype needs its own branch
    // above to get its own label.
    return u"Клиент сервиса"_s;
}

namespace {

// Taking the array by reference keeps its length N in the type, which the range loop needs; a
// plain pointer would lose it.
template <std::size_t N> QJsonArray textsOf(const char16_t *const (&texts)[N])
{
    QJsonArray list;
    for (const char16_t *text : texts)
        list << QString::fromUtf16(text);
    return list;
}

// Numbers the entries upwards from firstId: seven suppliers starting at 101 get 101 to 107.
template <std::size_t N> QJsonArray entriesOf(const DemoEntry (&entries)[N], int firstId)
{
    QJsonArray items;
    int id = firstId;
    for (const DemoEntry &entry : entries) {
        items << QJsonObject{{u"id"_s, id++},
                             {u"name"_s, QString::fromUtf16(entry.name)},
                             {u"inn"_s, QString::fromUtf16(entry.inn)},
                             {u"fullName"_s, QString::fromUtf16(entry.fullName)}};
    }
    return items;
}

// These entries carry no inn or fullName key until an edit writes them.
QJsonArray plainEntries(const QJsonArray &names, int firstId)
{
    QJsonArray items;
    int id = firstId;
    for (const QJsonValue name : names)
        items << QJsonObject{{u"id"_s, id++}, {u"name"_s, name}};
    return items;
}

// Keeps the order of the entries, so an option list shows them as the dictionary stores them.
QJsonArray namesOf(const QJsonArray &entries)
{
    QJsonArray names;
    for (const QJsonValue entry : entries)
        names << entry.toObject().value(u"name");
    return names;
}

// Project numbers, or (special) the names of special and client projects.
QJsonArray projectNumbers(const QJsonArray &proekty, bool special)
{
    QJsonArray nums;
    for (const QJsonValue proekt : proekty) {
        const QString subtype = proekt[u"subtype"].toString();
        // Comparing the two booleans lets one loop serve both lists: with special false a row
        // passes when its subtype is neither spec nor client. Of the ten seeded rows seven go to
        // the numbers and three to the special names.
        if (special == (subtype == u"spec" || subtype == u"client"))
            nums << proekt[u"num"];
    }
    return nums;
}

// Copies the constant rows into JSON that can be edited later, adding the label worked out from
// the subtype.
QJsonArray proektItems()
{
    QJsonArray items;
    for (const DemoProekt &proekt : kProekty) {
        items << QJsonObject{{u"id"_s, proekt.id},
                             {u"num"_s, QString::fromUtf16(proekt.num)},
                             {u"subtype"_s, QString::fromUtf16(proekt.subtype)},
                             {u"typeLabel"_s, Demo::typeLabelOf(QString::fromUtf16(proekt.subtype))},
                             {u"label"_s, QString::fromUtf16(proekt.label)},
                             {u"parentId"_s, proekt.parentId},
                             {u"parentNum"_s, QString::fromUtf16(proekt.parentNum)},
                             {u"parentLost"_s, proekt.parentLost}};
    }
    return items;
}

} // namespace

// Compares e-mails without regard to case, so a login typed in capitals still finds its name.
QString Demo::employeeName(const QString &email)
{
    for (const DemoEmployee &employee : kEmployees) {
        if (email.compare(QString::fromUtf16(employee.email), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(employee.name);
    }
    return {};
}

QStringList Demo::employeeEmails()
{
    QStringList emails;
    for (const DemoEmployee &employee : kEmployees)
        emails << QString::fromUtf16(employee.email);
    return emails;
}

namespace {

// Big dictionaries for trying the editors at scale: 5,000 suppliers and 3,000 project numbers more.
void makeBig(Demo::DictStore &store)
{
    // The reference stays valid through the loop because only the array grows; no key is added to
    // the hash.
    QJsonArray &suppliers = store.dictionaries[u"supplier"_s];
    // The INN grows by 37 a step, from 7700000000 to 7700184963 for the last supplier, so it stays
    // ten digits long and differs within one run. Ids come from the counter that added entries
    // use, so they do not clash.
    for (int i = 0; i < 5'000; ++i) {
        suppliers << QJsonObject{
            {u"id"_s, store.nextId++},
            {u"name"_s, u"ООО «Поставщик %1»"_s.arg(i + 1)},
            {u"inn"_s, QString::number(7'700'000'000LL + i * 37)},
            {u"fullName"_s, u"Общество с ограниченной ответственностью «Поставщик %1»"_s.arg(i + 1)}};
    }
    for (int i = 0; i < 3'000; ++i) {
        // Every three steps share one base number: i = 0, 1, 2 give 600, 600.1, 600.2 and i = 3
        // gives 601. The last one, i = 2999, gives 1599.2.
        const QString num = QString::number(600 + i / 3) + (i % 3 ? u".%1"_s.arg(i % 3) : QString());
        const bool revision = i % 3 != 0;
        store.proekty << QJsonObject{
            {u"id"_s, store.nextId++},
            {u"num"_s, num},
            {u"subtype"_s, revision ? u"dorabotka"_s : u"osnova"_s},
            {u"typeLabel"_s, Demo::typeLabelOf(revision ? u"dorabotka"_s : u"osnova"_s)},
            {u"label"_s, num + u" Изделие "_s + QString::number(i)},
            {u"parentId"_s, 0},
            {u"parentNum"_s, revision ? QString::number(600 + i / 3) : QString()},
            {u"parentLost"_s, false}};
    }
}

} // namespace

namespace {
// Weak on purpose of ownership: the handlers hold the strong references, and once they are gone
// the pointer expires by itself.
std::weak_ptr<Demo::DictStore> g_store;
} // namespace

std::shared_ptr<Demo::DictStore> Demo::dictStore()
{
    return g_store.lock();
}

void Demo::installDicts(LocalServer &server, TaskRename tasks)
{
    auto store = std::make_shared<DictStore>();
    g_store = store;
    store->tasks = std::move(tasks);
    // Each dictionary starts its ids at its own hundred, and nextId begins at 10,000, so an added
    // entry cannot meet a seeded id. A table of more than a hundred rows would run into the next
    // range.
    store->dictionaries = {
        {u"supplier"_s, entriesOf(kSuppliers, 101)},
        {u"payer"_s, entriesOf(kPayers, 201)},
        {u"zakazchik"_s, plainEntries(textsOf(kZakazchiki), 301)},
        {u"prioritet"_s, plainEntries(textsOf(kPrioritety), 401)},
        {u"dolzhnost"_s, plainEntries(textsOf(kPositions), 501)},
    };
    store->proekty = proektItems();
    // The rest of the path is the dictionary's key. An unknown key gives ok with an empty list,
    // because value() returns a default array and does not create the key.
    server.onPrefix("GET", u"/dict/"_s, [store](const LocalServer::Request &request) {
        const QString kind = request.path.mid(u"/dict/"_s.size());
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, store->dictionaries.value(kind)}});
    });

    QJsonArray users;
    for (const DemoEmployee &employee : kEmployees) {
        users << QJsonObject{{u"id"_s, QString::fromUtf16(employee.id)},
                             {u"name"_s, QString::fromUtf16(employee.name)},
                             {u"email"_s, QString::fromUtf16(employee.email)}};
    }
    server.on("GET", u"/supply/users"_s, Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, users}}));

    // Gathers several option lists into one answer of bare names. They are read from the store on
    // each request, so a rename shows up at the next call.
    server.on("GET", u"/supply/dicts"_s, [store](const LocalServer::Request &) {
        const auto &d = store->dictionaries;
        return Answer::json(QJsonObject{{u"ok"_s, true},
                                        {u"zakazchiki"_s, namesOf(d.value(u"zakazchik"_s))},
                                        {u"postavshchiki"_s, namesOf(d.value(u"supplier"_s))},
                                        {u"prioritety"_s, namesOf(d.value(u"prioritet"_s))},
                                        {u"proekty"_s, projectNumbers(store->proekty, false)},
                                        {u"specProekty"_s, projectNumbers(store->proekty, true)},
                                        {u"payers"_s, namesOf(d.value(u"payer"_s))}});
    });

    server.on("GET", u"/proekt/list"_s, [store](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, store->proekty}});
    });
    // Each call appends another full batch to the live store, and the larger lists last as long as
    // the store does.
    server.on("POST", u"/dev/dicts-big"_s, [store](const LocalServer::Request &) {
        makeBig(*store);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    // The editing routes get the same shared store, not a copy; otherwise their changes would not
    // appear in the answers above.
    installDictEdit(server, store);
    installProektEdit(server, store);
}
