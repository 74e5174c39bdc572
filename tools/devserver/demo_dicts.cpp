#include "demo_dicts.h"

#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

struct DemoEmployee
{
    const char16_t *id;
    const char16_t *name;
    const char16_t *email;
};

// The first three log in (their accounts come with the login demo).
constexpr DemoEmployee kEmployees[] = {
    {u"1", u"Ирина Смирнова", u"admin@quilmo.local"},  {u"2", u"Олег Петров", u"buyer@quilmo.local"},
    {u"3", u"Сергей Ковалёв", u"master@quilmo.local"}, {u"4", u"Алёна Фёдорова", u"engineer@quilmo.local"},
    {u"5", u"Дмитрий Ёлкин", u"logist@quilmo.local"},
};

struct DemoEntry
{
    const char16_t *name;
    const char16_t *inn;
    const char16_t *fullName;
};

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

constexpr const char16_t *kZakazchiki[] = {u"Производство", u"Конструкторский отдел", u"Сервисный отдел",
                                           u"Логистика", u"Администрация"};
constexpr const char16_t *kPrioritety[] = {u"Срочно", u"Высокий", u"Обычный", u"Низкий"};
constexpr const char16_t *kPositions[] = {u"Инженер-конструктор", u"Специалист по снабжению",
                                          u"Мастер участка",      u"Бухгалтер",
                                          u"Электросварщик",      u"Оператор лазерной резки"};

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

constexpr DemoProekt kProekty[] = {
    {1, u"24-101", u"osnova", u"24-101 Линия покраски", 0, u"", false},
    {2, u"24-102", u"osnova", u"24-102 Бункер-накопитель", 0, u"", false},
    {3, u"24-115", u"osnova", u"24-115 Конвейер ленточный", 0, u"", false},
    {4, u"24-101.1", u"dorabotka", u"24-101.1 Доработка линии покраски", 1, u"24-101", false},
    {5, u"23-087.2", u"dorabotka", u"23-087.2 Доработка рамы", 0, u"23-087", true},
    {6, u"Стенд испытательный", u"spec", u"Стенд испытательный", 0, u"", false},
    {7, u"Агрохолдинг «Колос»", u"client", u"Агрохолдинг «Колос» (сервис)", 0, u"", false},
};

QString typeLabelOf(const QString &subtype)
{
    if (subtype == u"osnova")
        return u"Основной"_s;
    if (subtype == u"dorabotka")
        return u"Доработка"_s;
    if (subtype == u"spec")
        return u"Спецпроект"_s;
    return u"Клиент сервиса"_s;
}

template <std::size_t N> QJsonArray textsOf(const char16_t *const (&texts)[N])
{
    QJsonArray list;
    for (const char16_t *text : texts)
        list << QString::fromUtf16(text);
    return list;
}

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

QJsonArray plainEntries(const QJsonArray &names, int firstId)
{
    QJsonArray items;
    int id = firstId;
    for (const QJsonValue name : names)
        items << QJsonObject{{u"id"_s, id++}, {u"name"_s, name}};
    return items;
}

QJsonArray namesOf(const QJsonArray &entries)
{
    QJsonArray names;
    for (const QJsonValue entry : entries)
        names << entry.toObject().value(u"name");
    return names;
}

// Project numbers, or (special) the names of special and client projects.
QJsonArray projectNumbers(bool special)
{
    QJsonArray nums;
    for (const DemoProekt &proekt : kProekty) {
        const QStringView subtype(proekt.subtype);
        if (special == (subtype == u"spec" || subtype == u"client"))
            nums << QString::fromUtf16(proekt.num);
    }
    return nums;
}

QJsonArray proektItems()
{
    QJsonArray items;
    for (const DemoProekt &proekt : kProekty) {
        items << QJsonObject{{u"id"_s, proekt.id},
                             {u"num"_s, QString::fromUtf16(proekt.num)},
                             {u"subtype"_s, QString::fromUtf16(proekt.subtype)},
                             {u"typeLabel"_s, typeLabelOf(QString::fromUtf16(proekt.subtype))},
                             {u"label"_s, QString::fromUtf16(proekt.label)},
                             {u"parentId"_s, proekt.parentId},
                             {u"parentNum"_s, QString::fromUtf16(proekt.parentNum)},
                             {u"parentLost"_s, proekt.parentLost}};
    }
    return items;
}

} // namespace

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

void Demo::installDicts(LocalServer &server)
{
    const QJsonArray suppliers = entriesOf(kSuppliers, 101);
    const QJsonArray payers = entriesOf(kPayers, 201);
    const QHash<QString, QJsonArray> dictionaries{
        {u"supplier"_s, suppliers},
        {u"payer"_s, payers},
        {u"zakazchik"_s, plainEntries(textsOf(kZakazchiki), 301)},
        {u"prioritet"_s, plainEntries(textsOf(kPrioritety), 401)},
        {u"dolzhnost"_s, plainEntries(textsOf(kPositions), 501)},
    };
    server.onPrefix("GET", u"/dict/"_s, [dictionaries](const LocalServer::Request &request) {
        const QString kind = request.path.mid(u"/dict/"_s.size());
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, dictionaries.value(kind)}});
    });

    QJsonArray users;
    for (const DemoEmployee &employee : kEmployees) {
        users << QJsonObject{{u"id"_s, QString::fromUtf16(employee.id)},
                             {u"name"_s, QString::fromUtf16(employee.name)},
                             {u"email"_s, QString::fromUtf16(employee.email)}};
    }
    server.on("GET", u"/supply/users"_s, Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, users}}));

    server.on("GET", u"/supply/dicts"_s,
              Answer::json(QJsonObject{{u"ok"_s, true},
                                       {u"zakazchiki"_s, textsOf(kZakazchiki)},
                                       {u"postavshchiki"_s, namesOf(suppliers)},
                                       {u"prioritety"_s, textsOf(kPrioritety)},
                                       {u"proekty"_s, projectNumbers(false)},
                                       {u"specProekty"_s, projectNumbers(true)},
                                       {u"payers"_s, namesOf(payers)}}));

    server.on("GET", u"/proekt/list"_s,
              Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, proektItems()}}));
}
