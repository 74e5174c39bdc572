#include "support/source_lines.h"
#include "support/test_data.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The shapes a rule is not written in: a function that hands one out (made or kept in a static), a rule kept
// in an operation's static, a copy changed field by field, and a rule written inside the call that reads by
// it.
const QList<QRegularExpression> &otherShapes()
{
    static const QList<QRegularExpression> shapes{
        QRegularExpression(uR"(^\s*(inline\s+)?(const\s+)?(Api::)?ReadRule\s*&?\s*[\w:]+\s*\()"_s),
        QRegularExpression(uR"(\bstatic\s+const\s+(Api::)?ReadRule\b)"_s),
        QRegularExpression(uR"(^\s*(Api::)?ReadRule\s+\w+\s*=[^,]*;\s*$)"_s),
        QRegularExpression(uR"(\(\s*reply,\s*\{\s*\.)"_s),
    };
    return shapes;
}

// "file:line" of every rule written in another shape under `srcDir`.
QStringList rulesOfOtherShapes(const QString &srcDir)
{
    QStringList found;
    forEachSourceLine(srcDir, {}, [&found](const QString &relative, int number, const QByteArray &read) {
        const QString line = QString::fromUtf8(read);
        if (std::any_of(otherShapes().cbegin(), otherShapes().cend(),
                        [&line](const QRegularExpression &shape) { return shape.match(line).hasMatch(); }))
            found << u"%1:%2"_s.arg(relative).arg(number);
    });
    found.sort();
    return found;
}

} // namespace

// An area's rule is written one way: a constant of designated fields beside the operations reading by it,
// its words given by the wordings of the answer reader; a rule holding words the caller hands in is written
// where it reads, in the same form. A rule in another shape is one a reader has to look for twice.
class ReadRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyRuleIsWrittenOneWay()
    {
        const QString src = testDataPath(u"../src"_s);
        QVERIFY2(QFileInfo::exists(src + u"/core/net/answer_reader.h"_s), "src/ not found beside the tests");
        const QStringList found = rulesOfOtherShapes(src);
        QVERIFY2(found.isEmpty(), qPrintable(u"a rule in another shape:\n"_s + found.join(u'\n')));
    }

    void plantedShapesAreReported()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"hr"_s));
        QFile file(dir.filePath(u"hr/a_api.cpp"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "const Api::ReadRule kRule{.needs200 = true};\n"                       // 1: the one shape
            "const Api::ReadRule &rule()\n"                                        // 2
            "Api::ReadRule ruleFor(QString words)\n"                               // 3
            "    static const Api::ReadRule rule{};\n"                             // 4
            "    Api::ReadRule rule = kRule;\n"                                    // 5
            "    co_return Api::readAction(reply, {.absentOkAccepts = true});\n"   // 6
            "    const Api::ReadRule rule{.refusal = Api::wordedBy({}, words)};\n" // 7: the caller's words
            "    co_return Api::readAction(reply, rule);\n");                      // 8
        file.close();
        QCOMPARE(rulesOfOtherShapes(dir.path()),
                 (QStringList{u"hr/a_api.cpp:2"_s, u"hr/a_api.cpp:3"_s, u"hr/a_api.cpp:4"_s,
                              u"hr/a_api.cpp:5"_s, u"hr/a_api.cpp:6"_s}));
    }
};

QTEST_MAIN(ReadRulesTest)
#include "tst_read_rules.moc"
