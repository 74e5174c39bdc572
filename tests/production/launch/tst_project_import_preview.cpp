/*
 * Opens the import preview dialog on made-up projects and works it as a user would, by clicking
 * date fields and buttons, then checks the labels and the deadlines it answers with. open() starts
 * ask() through a small coroutine that stores the answer in an Opened struct, and the tests wait
 * on that struct after launching or closing. The clock is replaced right after opening, before a
 * picker is shown, so the allowed days don't depend on the date of the run. A few tests skip ask()
 * and look at a single dialog or date field.
 */
#include "production/launch/project_import_date_field.h"
#include "production/launch/project_import_node_list.h"
#include "production/launch/project_import_preview.h"
#include "shared/date_picker_seam.h"

#include "support/date_picker_driver.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

// A type nested in the dialog may reach its private members, so the test can set the moment
// without a public setter.
struct ProjectImportPreviewDialog::TestSeam
{
    // A moment other than the clock's to count the date ranges from.
    static void setNow(ProjectImportPreviewDialog &dialog, const QDateTime &now) { dialog.m_now = now; }
};

// Opens up the delegate's text helper, so its wording can be checked without painting a row.
struct ProjectImportNodeDelegate::TestSeam
{
    static QString partsText(int parts) { return ProjectImportNodeDelegate::partsText(parts); }
};

namespace {

// The afternoon hour matters: ranges are meant by day, and a comparison by the exact moment could
// shift their edges.
const QDateTime kNow(QDate(2025, 6, 10), QTime(15, 30));

// The designation is the name plus ".000", so the parts below are "Деталь.000", which the sample
// drawing refers to. The quantity of 2 is what the node list shows as "2 шт".
ProdParsedItem item(const QString &kind, const QString &name, const QStringList &stages)
{
    ProdParsedItem made;
    made.kind = kind;
    made.name = name;
    made.designation = name + u".000"_s;
    made.qty = 2;
    made.stages = stages;
    return made;
}

// A node followed by five parts and a bought item, then a node with nothing after it.
ProdParsedProject project(const QList<QStringList> &routes, int dxfTotal = 0, int dxfUnmatched = 0)
{
    ProdParsedProject made;
    // The tags are there to be shown literally; a label that took rich text would swallow them.
    made.name = u"499.3 Рама <b>сварная</b>"_s;
    made.num = u"499.3"_s;
    made.subtype = u"osnova"_s;
    made.tableFile = u"Проект 499.3.xlsx"_s;
    made.dxfTotal = dxfTotal;
    made.dxfUnmatched = dxfUnmatched;
    made.items.append(item(u"node"_s, u"Рама"_s, {}));
    // Routes are dealt out in turn: with two of them the five parts get 0, 1, 0, 1, 0. The max()
    // avoids a remainder by zero for an empty list, and value() then gives an empty route.
    for (int i = 0; i < 5; ++i)
        made.items.append(
            item(u"part"_s, u"Деталь"_s, routes.value(i % std::max<qsizetype>(1, routes.size()))));
    made.items.append(item(u"buy"_s, u"Болт"_s, {}));
    made.items.append(item(u"node"_s, u"Пустой"_s, {}));
    return made;
}

// The outer optional tells whether the dialog has answered at all, the inner one whether it was
// launched with deadlines or cancelled. The QPointer becomes null once the dialog is destroyed.
struct Opened
{
    std::optional<std::optional<ProjectImportDeadlines>> answer;
    QPointer<ProjectImportPreviewDialog> dialog;
};

// The project is taken by value because the coroutine outlives the call; a reference could dangle
// after the first suspension. The Opened it writes to must live until the answer is in, which is
// why the tests close the dialog and wait before they return.
QCoro::Task<> askInto(QWidget *host, ProdParsedProject shown, Opened *opened)
{
    auto answer = co_await ProjectImportPreviewDialog::ask(host, std::move(shown));
    opened->answer = answer;
}

// The task runs up to its first suspension inside the call itself, so the dialog can be looked up
// among the host's children on the next line.
void open(QWidget &host, const ProdParsedProject &shown, Opened &opened)
{
    askInto(&host, shown, &opened);
    opened.dialog = host.findChild<ProjectImportPreviewDialog *>();
    QVERIFY(opened.dialog);
    ProjectImportPreviewDialog::TestSeam::setNow(*opened.dialog, kNow);
}

// Aims at a fixed distance from the left edge, so the point hit doesn't move with the width of the
// field.
void clickField(QWidget *field)
{
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(30, field->height() / 2));
}

// Passes on whether the picker took the day, so callers can check it with QVERIFY.
bool pickDay(QWidget *field, const QDate &day)
{
    clickField(field);
    return answerDatePicker(day);
}

// Local midnight, the form in which the dialog is expected to return its days.
qint64 ms(const QDate &day)
{
    return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
}

} // namespace

class TestProjectImportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summaryAndNodes();
    void unmatchedNote_data();
    void unmatchedNote();
    void answerInAreaOrder();
    void onlyReadinessWithoutAreas();
    void oneDayForTheRest();
    void clearingBringsBackTheHint();
    void dayRanges();
    void cancelAnswersNothing();
    void dayNeverCut_data();
    void dayNeverCut();
};

void TestProjectImportPreview::summaryAndNodes()
{
    QWidget host;
    Opened opened;
    // A single route makes the five parts laser parts, hence "На резку 5" below.
    auto shown = project({{u"ЛАЗЕР"_s}});
    shown.zayavka = u"12-44"_s;
    // dxfTotal stays 0 here, so the 1 on the drawings chip has to come from this list of paired
    // files.
    shown.dxfs.append({u"a.dxf"_s, u"Деталь.000"_s, u"1"_s, u"/a.dxf"_s});
    open(host, shown, opened);
    QStringList kv;
    for (auto *label : opened.dialog->findChildren<QLabel *>(u"kvValue"_s))
        kv.append(label->text());
    QCOMPARE(kv, (QStringList{u"499.3 Рама <b>сварная</b>"_s, u"499.3  ·  Основа"_s, u"12-44"_s,
                              u"Проект 499.3.xlsx"_s}));
    // Names come from imported files, so no label may interpret markup in them.
    for (auto *label : opened.dialog->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QStringList stats;
    for (auto *chip : opened.dialog->findChildren<QWidget *>(u"stat"_s))
        stats.append(chip->findChild<QLabel *>(u"statLabel"_s)->text() + u' ' +
                     chip->findChild<QLabel *>(u"statValue"_s)->text());
    // Lines are counted, not pieces: five parts with a quantity of 2 show as 5, not 10.
    QCOMPARE(stats, (QStringList{u"Подузлов 2"_s, u"Деталей 5"_s, u"Покупных 1"_s, u"На резку 5"_s,
                                 u"Чертежей .dxf 1"_s}));

    auto *nodes = opened.dialog->findChild<QListView *>(u"nodeList"_s);
    QVERIFY(nodes);
    const auto *model = nodes->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data().toString(), u"Рама"_s);
    QCOMPARE(model->index(0, 0).data(ProjectImportNodeModel::QtyRole).toString(), u"2 шт"_s);
    // Six lines follow the first node before the next one, but the bought bolt is not a part, so
    // the count is 5.
    QCOMPARE(ProjectImportNodeDelegate::TestSeam::partsText(
                 model->index(0, 0).data(ProjectImportNodeModel::PartCountRole).toInt()),
             u"деталей: 5"_s);
    QCOMPARE(ProjectImportNodeDelegate::TestSeam::partsText(
                 model->index(1, 0).data(ProjectImportNodeModel::PartCountRole).toInt()),
             u"без деталей"_s);
    // Closing and waiting lets the coroutine write its answer while opened still exists.
    opened.dialog->reject();
    QTRY_VERIFY(opened.answer.has_value());
}

void TestProjectImportPreview::unmatchedNote_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("unmatched");
    QTest::addColumn<QString>("text");
    QTest::newRow("none unmatched") << 10 << 0 << QString();
    QTest::newRow("3 of 10")
        << 10 << 3
        << u"В папке 10 чертежей .dxf, но 3 из них не нашли свою деталь в этой таблице — они "
           "загружаться не будут."_s;
}

void TestProjectImportPreview::unmatchedNote()
{
    QFETCH(int, total);
    QFETCH(int, unmatched);
    QFETCH(QString, text);
    ProjectImportPreviewDialog dialog(project({{u"ЛАЗЕР"_s}}, total, unmatched));
    auto *note = dialog.findChild<QLabel *>(u"unmatchedText"_s);
    // An absent label counts as an empty text, which is what the row with nothing unmatched
    // expects.
    QCOMPARE(note ? note->text() : QString(), text);
}

void TestProjectImportPreview::answerInAreaOrder()
{
    QWidget host;
    Opened opened;
    // Routes touching cut and weld only, the weld stage met first.
    open(host, project({{u"СВАРКА"_s}, {u"ГИБКА"_s, u"ЛАЗЕР"_s}}), opened);
    auto *cut = opened.dialog->findChild<ProdDateField *>(u"area_cut"_s);
    auto *weld = opened.dialog->findChild<ProdDateField *>(u"area_weld"_s);
    QVERIFY(cut && weld);
    QCOMPARE(opened.dialog->findChildren<ProdDateField *>().size(), 3); // two areas and the readiness
    QCOMPARE(cut->text(), u"УТО"_s);
    // Both positions are mapped to the dialog, since coordinates inside different parents can't be
    // compared.
    QVERIFY(cut->mapTo(opened.dialog, QPoint()).x() < weld->mapTo(opened.dialog, QPoint()).x());
    auto *launch = opened.dialog->findChild<QPushButton *>(u"launch"_s);
    auto *counter = opened.dialog->findChild<QLabel *>(u"areaCounter"_s);
    QCOMPARE(counter->text(), u"0 из 2"_s);

    // Welding is answered first on purpose, so the order expected at the end can't come from the
    // order of clicks.
    QVERIFY(pickDay(weld, QDate(2025, 8, 1)));
    QVERIFY(pickDay(cut, QDate(2025, 7, 1)));
    QCOMPARE(cut->text(), u"УТО: 01.07.2025"_s);
    QCOMPARE(counter->text(), u"2 из 2"_s);
    QCOMPARE(counter->palette().color(QPalette::WindowText), QColor(0xFF4ADE80));
    QVERIFY(!launch->isEnabled()); // the readiness day is still missing
    QVERIFY(pickDay(opened.dialog->findChild<ProdDateField *>(u"readyField"_s), QDate(2025, 9, 1)));
    QVERIFY(launch->isEnabled());
    launch->click();
    QTRY_VERIFY(opened.answer.has_value());
    // One area's day is written out for each of its stages that the routes use: the cut day goes
    // to both laser and bending. Laser comes first although the route lists bending before it, and
    // the readiness day closes the list. The two stars unwrap the two optionals.
    QCOMPARE(**opened.answer, (ProjectImportDeadlines{{u"ЛАЗЕР"_s, ms(QDate(2025, 7, 1))},
                                                      {u"ГИБКА"_s, ms(QDate(2025, 7, 1))},
                                                      {u"СВАРКА"_s, ms(QDate(2025, 8, 1))},
                                                      {u"__ready__"_s, ms(QDate(2025, 9, 1))}}));
}

void TestProjectImportPreview::onlyReadinessWithoutAreas()
{
    QWidget host;
    Opened opened;
    // This stage belongs to none of the areas, so there are no area fields and no counter, and the
    // readiness day alone decides about launching.
    open(host, project({{u"ВАЛЬЦЫ"_s}}), opened);
    QVERIFY(!opened.dialog->findChild<QLabel *>(u"areaCounter"_s));
    auto *launch = opened.dialog->findChild<QPushButton *>(u"launch"_s);
    QVERIFY(!launch->isEnabled());
    // The button is disabled, but not because of an area, so the hint about areas must stay
    // hidden.
    QVERIFY(opened.dialog->findChild<QLabel *>(u"missingAreas"_s)->isHidden());
    QVERIFY(pickDay(opened.dialog->findChild<ProdDateField *>(u"readyField"_s), QDate(2025, 6, 20)));
    launch->click();
    QTRY_VERIFY(opened.answer.has_value());
    QCOMPARE(**opened.answer, (ProjectImportDeadlines{{u"__ready__"_s, ms(QDate(2025, 6, 20))}}));
}

void TestProjectImportPreview::oneDayForTheRest()
{
    QWidget host;
    Opened opened;
    // The three routes touch four areas: cutting, welding, assembly and supply.
    open(host, project({{u"ЛАЗЕР"_s, u"СВАРКА"_s}, {u"СБОРКА"_s}, {u"КУПИТЬ"_s}}), opened);
    auto *pickAll = opened.dialog->findChild<QPushButton *>(u"pickAll"_s);
    QCOMPARE(pickAll->text(), u"Один срок на все"_s);
    auto *buy = opened.dialog->findChild<ProdDateField *>(u"area_buy"_s);
    QCOMPARE(buy->text(), u"Снабжение"_s);
    QVERIFY(pickDay(opened.dialog->findChild<ProdDateField *>(u"area_weld"_s), QDate(2025, 7, 7)));
    // The caption changes once some area has a day, because the button then fills just the empty
    // ones.
    QCOMPARE(pickAll->text(), u"Один срок на остальные"_s);
    QCOMPARE(opened.dialog->findChild<QLabel *>(u"missingAreas"_s)->text(),
             u"Проставьте сроки: УТО, СборУ, Снабжение"_s);
    pickAll->click();
    QVERIFY(answerDatePicker(QDate(2025, 7, 20)));
    QVERIFY(pickAll->isHidden());
    // The day chosen earlier must survive the common one: 7 July stays for welding while the
    // others get 20 July.
    QCOMPARE(opened.dialog->findChild<ProdDateField *>(u"area_weld"_s)->value()->date(), QDate(2025, 7, 7));
    QCOMPARE(opened.dialog->findChild<ProdDateField *>(u"area_cut"_s)->value()->date(), QDate(2025, 7, 20));
    QCOMPARE(buy->value()->date(), QDate(2025, 7, 20));
    QVERIFY(opened.dialog->findChild<QLabel *>(u"missingAreas"_s)->isHidden());
    opened.dialog->reject();
    QTRY_VERIFY(opened.answer.has_value());
}

void TestProjectImportPreview::clearingBringsBackTheHint()
{
    QWidget host;
    Opened opened;
    open(host, project({{u"ЛАЗЕР"_s}}), opened);
    auto *cut = opened.dialog->findChild<ProdDateField *>(u"area_cut"_s);
    auto *ready = opened.dialog->findChild<ProdDateField *>(u"readyField"_s);
    QVERIFY(pickDay(cut, QDate(2025, 7, 1)));
    QVERIFY(pickDay(ready, QDate(2025, 8, 1)));
    auto *launch = opened.dialog->findChild<QPushButton *>(u"launch"_s);
    QVERIFY(launch->isEnabled());
    // Clearing one area has to undo everything its day allowed: the launch button goes off, the
    // clear button hides and the hint names the area again.
    cut->findChild<QToolButton *>(u"clearDate"_s)->click();
    QVERIFY(!launch->isEnabled());
    QVERIFY(!cut->value());
    QVERIFY(cut->findChild<QToolButton *>(u"clearDate"_s)->isHidden());
    QCOMPARE(opened.dialog->findChild<QLabel *>(u"missingAreas"_s)->text(), u"Проставьте сроки: УТО"_s);
    ready->findChild<QToolButton *>(u"clearDate"_s)->click();
    QVERIFY(!ready->value());
    opened.dialog->reject();
    QTRY_VERIFY(opened.answer.has_value());
    // The outer optional is filled and the inner one empty: the dialog has answered, and the
    // answer is that nothing was launched.
    QVERIFY(!opened.answer->has_value());
}

void TestProjectImportPreview::dayRanges()
{
    QWidget host;
    Opened opened;
    open(host, project({{u"ЛАЗЕР"_s}}), opened);
    // An area's day: from 1 January of last year, opening on today.
    clickField(opened.dialog->findChild<ProdDateField *>(u"area_cut"_s));
    QTRY_VERIFY(shownDatePicker());
    // June 2025 comes from kNow, which shows that the picker follows the replaced moment.
    QCOMPARE(QDatePickerDialog::TestSeam::shownMonth(*shownDatePicker()), QDate(2025, 6, 1));
    auto *field = shownDatePicker()->findChild<QLineEdit *>(u"dateField"_s);
    // Typed as bare digits: 31 December 2023, one day before the first allowed day. The 1 January
    // 2024 picked further down is the edge itself and must be taken.
    QTest::keyClicks(field, u"31122023"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(shownDatePicker()); // before the range: not taken
    shownDatePicker()->reject();
    QTRY_VERIFY(!shownDatePicker());
    QVERIFY(pickDay(opened.dialog->findChild<ProdDateField *>(u"area_cut"_s), QDate(2024, 1, 1)));

    // The readiness day: from a day before now.
    clickField(opened.dialog->findChild<ProdDateField *>(u"readyField"_s));
    QTRY_VERIFY(shownDatePicker());
    field = shownDatePicker()->findChild<QLineEdit *>(u"dateField"_s);
    // 8 June is two days before kNow and is refused; 9 June, one day before, is accepted below.
    QTest::keyClicks(field, u"08062025"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(shownDatePicker());
    shownDatePicker()->reject();
    QTRY_VERIFY(!shownDatePicker());
    QVERIFY(pickDay(opened.dialog->findChild<ProdDateField *>(u"readyField"_s), QDate(2025, 6, 9)));
    opened.dialog->reject();
    QTRY_VERIFY(opened.answer.has_value());
}

void TestProjectImportPreview::cancelAnswersNothing()
{
    QWidget host;
    Opened opened;
    // With no routes the parts have no stages; cancelling must work on such a project too.
    open(host, project({}), opened);
    opened.dialog->findChild<QPushButton *>(u"cancel"_s)->click();
    QTRY_VERIFY(opened.answer.has_value());
    QVERIFY(!opened.answer->has_value());
}

void TestProjectImportPreview::dayNeverCut_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("labelCut");
    // 170 pixels are too few for label and day together, 600 are enough for both.
    QTest::newRow("the readiness box") << 170 << true;
    QTest::newRow("room for all") << 600 << false;
}

// The box is narrower than its label and day together: the label gives way, the chosen day reads whole.
void TestProjectImportPreview::dayNeverCut()
{
    QFETCH(int, width);
    QFETCH(bool, labelCut);
    const ProdDateField field(
        u"ПОЛНАЯ ГОТОВНОСТЬ УЗЛА"_s, QDateTime(QDate(2025, 9, 1), QTime(0, 0)), {}, [] {}, true);
    // A size in pixels keeps the text width independent of the screen's resolution, so the two
    // widths in the table keep their meaning.
    QFont font = field.font();
    font.setPixelSize(12);
    const QString shown = field.shownText(QFontMetrics(font), width);
    QVERIFY2(shown.endsWith(u": 01.09.2025"_s), qPrintable(shown));
    QCOMPARE(shown.contains(u'…'), labelCut);
    // The label is shortened from its end, so its beginning stays readable before the ellipsis.
    QVERIFY(shown.startsWith(u"ПОЛН"_s));
    // Saves a picture of the narrow box for a look by eye when the variable names a file. Nothing
    // is checked there, and an ordinary run skips it.
    const QString path = qEnvironmentVariable("QUILMO_GRAB");
    if (!path.isEmpty() && labelCut) {
        ProdDateField box(
            u"ПОЛНАЯ ГОТОВНОСТЬ УЗЛА"_s, QDateTime(QDate(2025, 9, 1), QTime(0, 0)), {}, [] {}, true);
        box.resize(236, box.sizeHint().height());
        box.grab().save(path);
    }
}

// Dialogs and fonts need a full widget application, so the guiless main won't do here.
QTEST_MAIN(TestProjectImportPreview)
#include "tst_project_import_preview.moc"
