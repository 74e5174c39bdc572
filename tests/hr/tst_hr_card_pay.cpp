/*
 * Builds small workbooks in memory and checks how parseCardPayFile turns them into payment lines
 * matched to staff. A test describes its sheets as grids, workbook() writes them out as xlsx
 * bytes, and the parser gets those bytes together with the fixed list from staff(). The result is
 * compared through linesOf(), which flattens rows to text, or through the parse's own matched,
 * unmatched and missing lists. The expected ids depend on staff(), so a change to that list
 * changes the expected values of several tests.
 */
#include "hr/hr_card_pay.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One sheet as rows of cells; a cell "#<number>" is written as a number, an empty one is left out.
using Grid = QList<QStringList>;

// Row and column numbers follow the position in the grid, so a skipped empty cell still holds its
// place and the next cell keeps its column. firstRow moves the whole grid down: with 29, the first
// grid row lands at zero-based row 29.
void fill(Xlsx::Sheet &sheet, const Grid &grid, int firstRow = 0)
{
    for (int row = 0; row < grid.size(); ++row) {
        for (int column = 0; column < grid.at(row).size(); ++column) {
            const QString &cell = grid.at(row).at(column);
            if (cell.startsWith(u'#'))
                sheet.setNumber(firstRow + row, column, cell.mid(1).toDouble());
            else if (!cell.isEmpty())
                sheet.setText(firstRow + row, column, cell);
        }
    }
}

// Grids become sheets "Лист1", "Лист2" and so on in list order, and the same firstRow shifts every
// one of them.
QByteArray workbook(const QList<Grid> &sheets, int firstRow = 0)
{
    Xlsx::Workbook book;
    for (int i = 0; i < sheets.size(); ++i)
        fill(book.addSheet(u"Лист%1"_s.arg(i + 1)), sheets.at(i), firstRow);
    return *book.toBytes();
}

HrEmployee employee(qint64 id, const QString &fio, const QString &status = u"active"_s)
{
    HrEmployee e;
    e.id = id;
    e.fio = fio;
    e.status = status;
    return e;
}

// The ids 1 to 7 follow the list order, and the tests expect them by number. The list is built on
// the first call and lives until the program ends, so the returned reference stays valid.
const QList<HrEmployee> &staff()
{
    static const QList<HrEmployee> list{
        employee(1, u"Иванов Иван Иванович"_s),
        employee(2, u"Петров Пётр Петрович"_s),
        employee(3, u"Сидорова Анна Ивановна"_s, u"fired"_s),
        // Two spellings of one name: nobody can tell which of them a line means.
        employee(4, u"Кузнецов Олег"_s),
        employee(5, u"КУЗНЕЦОВ  олег."_s),
        employee(6, u"Смирнов Илья Ильич"_s),
        employee(7, u"  "_s),
    };
    return list;
}

// The name stands in the second column and the sum in the third, which is why data rows under this
// header begin with a number or an empty cell.
const QStringList kHeader{u"№"_s, u"Сотрудник"_s, u"Всего включено в ведомости"_s};

// The lines as "name|amount|empId".
QStringList linesOf(const CardPayParse &parse)
{
    QStringList lines;
    // An amount is printed with two decimals, so 1234.5 reads "1234.50". An empId of 0 means the
    // line was matched to nobody.
    for (const CardPayRow &row : parse.rows)
        lines << u"%1|%2|%3"_s.arg(row.sheetFio).arg(row.amount, 0, 'f', 2).arg(row.empId);
    return lines;
}

const QString kNoColumns =
    u"Не нашли столбцы «Сотрудник» и «Всего включено в ведомости». Проверьте, тот ли это файл."_s;
const QString kNoSums = u"Столбцы нашли, но ни одной строки с суммой в них нет."_s;

} // namespace

// Qt Test pairs a slot with its "_data" twin by name and runs it once for each row the twin adds.
class TestHrCardPay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalForm_data();
    void normalForm();
    void sheets_data();
    void sheets();
    void headerDepth_data();
    void headerDepth();
    void matchedAndMissing();
    void unreadable_data();
    void unreadable();
};

// The normal form lowercases, turns ё into е and folds any run of other characters into one space,
// with none left at the ends: "  Иванов,  И.И.  " becomes "иванов и и".
void TestHrCardPay::normalForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    QTest::newRow("ё and case") << u"ПЁТР Семёнов"_s << u"петр семенов"_s;
    QTest::newRow("punctuation runs") << u"  Иванов,  И.И.  "_s << u"иванов и и"_s;
    QTest::newRow("header with unit")
        << u"ВСЕГО включено в ведомости, руб.:"_s << u"всего включено в ведомости руб"_s;
    QTest::newRow("digits and latin") << u"Tab-12/b"_s << u"tab 12 b"_s;
    QTest::newRow("nothing kept") << u" —:; "_s << QString();
}

void TestHrCardPay::normalForm()
{
    QFETCH(QString, text);
    QFETCH(QString, normal);
    QCOMPARE(cardPayNormal(text), normal);
}

void TestHrCardPay::sheets_data()
{
    QTest::addColumn<QList<Grid>>("sheets");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");

    // The sum header is accepted with a unit after it, while the next case shows that the name
    // header must match whole.
    QTest::newRow("capitals, colon, unit")
        << QList<Grid>{{{u"СОТРУДНИК:"_s, u"ВСЕГО ВКЛЮЧЕНО В ВЕДОМОСТИ, руб."_s},
                        {u"Иванов Иван Иванович"_s, u"#15000"_s}}}
        << QStringList{u"Иванов Иван Иванович|15000.00|1"_s} << QString();
    QTest::newRow("longer phrase is not the name header")
        << QList<Grid>{{{u"Сотрудник организации"_s, u"Всего включено в ведомости"_s},
                        {u"Иванов Иван Иванович"_s, u"100"_s}}}
        << QStringList() << kNoColumns;
    // The name header is in row 0 and the sum header in row 1, in swapped columns. "Иванов Иван
    // Иванович" sits beside the lower header, so he is not a line; reading starts at row 2 with
    // 700.
    QTest::newRow("headers on two rows: lines start below the lower")
        << QList<Grid>{{{u""_s, u"Сотрудник"_s},
                        {u"Всего включено в ведомости"_s, u"Иванов Иван Иванович"_s},
                        {u"#700"_s, u"Петров Петр Петрович"_s}}}
        << QStringList{u"Петров Петр Петрович|700.00|2"_s} << QString();
    // "кузнецов олег" has the same normal form as employees 4 and 5, so it gets 0 rather than
    // either id. Initials are not expanded into a full name. The line keeps the sheet's spelling
    // even when it is matched.
    QTest::newRow("namesakes, initials, spelling")
        << QList<Grid>{{kHeader,
                        {u"1"_s, u"кузнецов олег"_s, u"10"_s},
                        {u"2"_s, u"Иванов И.И."_s, u"20"_s},
                        {u"3"_s, u"ПЕТРОВ  пётр петрович"_s, u"30"_s}}}
        << QStringList{u"кузнецов олег|10.00|0"_s, u"Иванов И.И.|20.00|0"_s,
                       u"ПЕТРОВ  пётр петрович|30.00|2"_s}
        << QString();
    // "Итого" counts as a total even with words after it, but only as a whole word, so "Итоговый
    // Иван" stays a line. "Всего" is a total only when it stands alone.
    QTest::newRow("totals") << QList<Grid>{{kHeader,
                                            {u""_s, u"Итого"_s, u"100"_s},
                                            {u""_s, u"ИТОГО по ведомости:"_s, u"100"_s},
                                            {u""_s, u"Всего"_s, u"100"_s},
                                            {u""_s, u"Всего к выплате"_s, u"100"_s},
                                            {u""_s, u"Итоговый Иван"_s, u"5"_s}}}
                            << QStringList{u"Всего к выплате|100.00|0"_s, u"Итоговый Иван|5.00|0"_s}
                            << QString();
    // Plain, no-break and narrow no-break spaces are dropped and a comma is the decimal point.
    // Text that gives no finite number loses its line, while zero and negative amounts stay. The
    // last row has a sum but no name and is dropped too.
    QTest::newRow("amounts") << QList<Grid>{{kHeader,
                                             {u""_s, u"А"_s, u"1 234,56"_s},
                                             {u""_s, u"Б"_s, u"1\u00A0234,5"_s},
                                             {u""_s, u"В"_s, u"1\u202F234"_s},
                                             {u""_s, u"Г"_s, u"—"_s},
                                             {u""_s, u"Д"_s, u"1,2,3"_s},
                                             {u""_s, u"Е"_s, u"inf"_s},
                                             {u""_s, u"Ж"_s, u"nan"_s},
                                             {u""_s, u"З"_s, u"   "_s},
                                             {u""_s, u"И"_s, u"#-50.5"_s},
                                             {u""_s, u"К"_s, u"0"_s},
                                             {u""_s, u""_s, u"999"_s}}}
                             << QStringList{u"А|1234.56|0"_s, u"Б|1234.50|0"_s, u"В|1234.00|0"_s,
                                            u"И|-50.50|0"_s, u"К|0.00|0"_s}
                             << QString();
    // Neither a sheet without headers nor one with headers but no sums ends the search; the third
    // sheet supplies the line.
    QTest::newRow("a later sheet with sums")
        << QList<Grid>{{{u"пусто"_s}},
                       {kHeader, {u""_s, u"Иванов Иван Иванович"_s, u"—"_s}},
                       {kHeader, {u""_s, u"Смирнов Илья Ильич"_s, u"#1"_s}}}
        << QStringList{u"Смирнов Илья Ильич|1.00|6"_s} << QString();
    QTest::newRow("columns without sums")
        << QList<Grid>{{kHeader, {u""_s, u"Иванов Иван Иванович"_s}}} << QStringList() << kNoSums;
    QTest::newRow("no columns") << QList<Grid>{{{u"ФИО"_s, u"Сумма"_s}}, {}} << QStringList() << kNoColumns;
}

void TestHrCardPay::sheets()
{
    QFETCH(QList<Grid>, sheets);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    const CardPayParse parse = parseCardPayFile(workbook(sheets), staff());
    // ok and the error text must agree: a parse succeeds exactly when the error is empty.
    QCOMPARE(parse.ok, error.isEmpty());
    QCOMPARE(parse.error, error);
    QCOMPARE(linesOf(parse), lines);
}

// firstRow counts from zero, so 29 puts the header on row 30, the last row where it is still
// found. The amount then sits on row 31, so the limit applies to the header and not to the lines
// below it.
void TestHrCardPay::headerDepth_data()
{
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<bool>("found");
    QTest::newRow("row 30") << 29 << true;
    QTest::newRow("row 31") << 30 << false;
}

void TestHrCardPay::headerDepth()
{
    QFETCH(int, firstRow);
    QFETCH(bool, found);
    const QList<Grid> sheets{{kHeader, {u""_s, u"Иванов Иван Иванович"_s, u"5"_s}}};
    const CardPayParse parse = parseCardPayFile(workbook(sheets, firstRow), staff());
    QCOMPARE(parse.ok, found);
    QCOMPARE(parse.error, found ? QString() : kNoColumns);
}

// Matched lines keep the order of the sheet, and missing people come in the order and spelling of
// staff().
void TestHrCardPay::matchedAndMissing()
{
    const QList<Grid> sheets{{kHeader,
                              {u""_s, u"Сидорова Анна Ивановна"_s, u"300"_s},
                              {u""_s, u"Иванов Иван Иванович"_s, u"100,5"_s},
                              {u""_s, u"Некто Неизвестный"_s, u"7"_s},
                              {u""_s, u"Иванов Иван Иванович"_s, u"50"_s}}};
    const CardPayParse parse = parseCardPayFile(workbook(sheets), staff());
    QVERIFY(parse.ok);
    // The fired employee is matched and sent; each line of one person goes out on its own.
    const QList<CardPayRow> matched = parse.matched();
    QCOMPARE(matched.size(), 3);
    QCOMPARE(matched.at(0).empId, 3);
    QCOMPARE(matched.at(0).fio, u"Сидорова Анна Ивановна"_s);
    QCOMPARE(matched.at(2).empId, 1);
    // 300 + 100.5 + 50 = 450.5; the 7 of the unknown person stays out.
    QCOMPARE(parse.sumMatched(), 450.5);
    QCOMPARE(parse.unmatched().size(), 1);
    QCOMPARE(parse.unmatched().at(0).sheetFio, u"Некто Неизвестный"_s);
    QVERIFY(parse.unmatched().at(0).fio.isEmpty());
    // Fired staff and blank names never count as missing; namesakes do.
    QCOMPARE(parse.missing, (QStringList{u"Петров Пётр Петрович"_s, u"Кузнецов Олег"_s, u"КУЗНЕЦОВ  олег."_s,
                                         u"Смирнов Илья Ильич"_s}));
}

void TestHrCardPay::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a zip") << QByteArray("\xD0\xCF\x11\xE0 an old binary .xls");
    QTest::newRow("empty") << QByteArray();
    // A zip keeps its directory at the end, so the first 200 bytes start like a workbook but
    // cannot be opened.
    QTest::newRow("truncated") << workbook({{kHeader}}).left(200);
}

void TestHrCardPay::unreadable()
{
    QFETCH(QByteArray, bytes);
    const CardPayParse parse = parseCardPayFile(bytes, staff());
    QVERIFY(!parse.ok);
    QVERIFY2(parse.error.startsWith(u"Не удалось прочитать файл: "_s), qPrintable(parse.error));
    // Something must follow the fixed prefix, so that the user is told a reason.
    QVERIFY(parse.error.size() > u"Не удалось прочитать файл: "_s.size());
    QVERIFY(parse.rows.isEmpty());
}

QTEST_GUILESS_MAIN(TestHrCardPay)
#include "tst_hr_card_pay.moc"
