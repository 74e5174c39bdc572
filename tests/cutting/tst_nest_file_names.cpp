/*
 * Checks what is read from a drawing's file name: parseFileName supplies thickness and quantity,
 * detectMaterial the metal. One table feeds both, so each row also shows that a missing size token
 * and an unknown metal do not depend on each other.
 */
#include "cutting/nest_file_names.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestNestFileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void stageTextSplitsGroups();
};

void TestNestFileNames::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("thickness"); // 0: no token
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("metalKey");
    QTest::addColumn<QString>("metalLabel");
    QTest::addColumn<bool>("known");
    const QString unknown = u"Металл не определён"_s;
    // The metal is given as key, label and known flag; the key "?" stands for a name without any
    // metal.
    const auto row = [&](const QString &name, double t, int q, const QString &key, const QString &label,
                         bool known) {
        QTest::newRow(qPrintable(name)) << name << t << q << key << label << known;
    };
    row(u"с4к5.dxf"_s, 4, 5, u"?"_s, unknown, false);
    row(u"С2,5К10 кронштейн.dxf"_s, 2.5, 10, u"?"_s, unknown, false);
    row(u"Кронштейн_s3k12.dxf"_s, 3, 12, u"?"_s, unknown, false);
    row(u"(с1.5 к2) планка.dxf"_s, 1.5, 2, u"?"_s, unknown, false);
    row(u"Ст3_с4к5.dxf"_s, 4, 5, u"ст3"_s, u"Ст3"_s, true);
    row(u"ст3пс с2к4.dxf"_s, 2, 4, u"ст3"_s, u"Ст3"_s, true);
    row(u"st3sp_s2k1.dxf"_s, 2, 1, u"ст3"_s, u"Ст3"_s, true);
    row(u"Лист чечевица с4к1.dxf"_s, 4, 1, u"ст3_чеч"_s, u"Ст3 Чечевица"_s, true);
    row(u"Лист ЧЁЧ с4к1.dxf"_s, 4, 1, u"ст3_чеч"_s, u"Ст3 Чечевица"_s, true);
    // The 0 after ст3 makes it another word, so it must not pass for the known steel.
    row(u"ст30_с4к5.dxf"_s, 4, 5, u"?"_s, unknown, false);
    // Underscores become spaces and the key is the label in lower case. The size token stays part
    // of both.
    row(u"Плазма_09Г2С_с10к2.dxf"_s, 10, 2, u"09г2с с10к2"_s, u"09Г2С с10к2"_s, false);
    row(u"laser AISI304 s2k4.dxf"_s, 2, 4, u"aisi304 s2k4"_s, u"AISI304 s2k4"_s, false);
    // The token must start after a separator; here it is glued to a word and gives neither value.
    row(u"планкас4к5.dxf"_s, 0, 0, u"?"_s, unknown, false);
    row(u"с4к5.1.dxf"_s, 0, 0, u"?"_s, unknown, false);
    row(u"с0к5.dxf"_s, 0, 0, u"?"_s, unknown, false);
    row(u"с4к0.dxf"_s, 0, 0, u"?"_s, unknown, false);
    // Six digits are too many for a quantity, and the thickness is dropped with it.
    row(u"с4к123456.dxf"_s, 0, 0, u"?"_s, unknown, false);
    row(u".dxf"_s, 0, 0, u"?"_s, unknown, false);
    // A no-break space is a separator; an Arabic-Indic digit is no digit.
    row(u"деталь\u00A0с3к2.dxf"_s, 3, 2, u"?"_s, unknown, false);
    row(u"с\u0664к2.dxf"_s, 0, 0, u"?"_s, unknown, false);
    row(u"плазма___.dxf"_s, 0, 0, u"?"_s, unknown, false);
}

void TestNestFileNames::names()
{
    QFETCH(QString, name);
    QFETCH(double, thickness);
    QFETCH(int, quantity);
    QFETCH(QString, metalKey);
    QFETCH(QString, metalLabel);
    QFETCH(bool, known);
    const NameInfo info = parseFileName(name);
    // A missing value reads as 0 here, which is how the table marks names without a token.
    QCOMPARE(info.thickness.value_or(0), thickness);
    QCOMPARE(info.quantity.value_or(0), quantity);
    const MaterialInfo metal = detectMaterial(name);
    QCOMPARE(metal.key, metalKey);
    QCOMPARE(metal.label, metalLabel);
    QCOMPARE(metal.known, known);
}

// As the size token is part of an unknown metal's key, two files of the same steel with different
// tokens fall under different keys.
void TestNestFileNames::stageTextSplitsGroups()
{
    QCOMPARE_NE(detectMaterial(u"Плазма_09Г2С_с10к2.dxf"_s).key,
                detectMaterial(u"Плазма_09Г2С_с6к1.dxf"_s).key);
}

QTEST_GUILESS_MAIN(TestNestFileNames)
#include "tst_nest_file_names.moc"
