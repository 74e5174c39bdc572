#include "support/test_data.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A detail/ folder inside core/ holds a reader's private workings, reached only through the core's public
// forms; `path` is the whole include, `to` its top-level folder.
bool reachesCoreDetail(const QString &to, const QString &path)
{
    return to == u"core" && path.contains(u"/detail/");
}

// Which top-level folders of src/ a file in `from` may include (`path` is the whole include). Everything not
// named here is an area: it sees core/, shared/ and the other areas, never the frame above it.
bool mayInclude(const QString &from, const QString &to, const QString &path, QString *rule)
{
    if (from != u"core" && reachesCoreDetail(to, path)) {
        *rule = u"only core/ includes a detail/ folder of core/"_s;
        return false;
    }
    if (from == u"core" && to != u"core") {
        *rule = u"core/ includes only core/"_s;
        return false;
    }
    if (from == u"shared" && to != u"core" && to != u"shared") {
        *rule = u"shared/ includes only core/ and shared/"_s;
        return false;
    }
    if (to == u"app" && from != u"app") {
        *rule = u"nothing includes app/"_s;
        return false;
    }
    if (to == u"shell" && from != u"app" && from != u"shell") {
        *rule = u"only app/ and shell/ include shell/"_s;
        return false;
    }
    return true;
}

// One project include: the file, its line number and text, and the top-level folders it runs from and to.
struct Include
{
    QString file;
    int lineNo = 0;
    QString line;
    QString from;
    QString to;
    QString path; // as written between the quotes
};

// Every project include under `srcDir` ("area/…" paths), in no particular order.
QList<Include> projectIncludes(const QString &srcDir)
{
    static const QRegularExpression include(uR"re(^\s*#\s*include\s*"(([^"/]+)/[^"]*)")re"_s);
    QList<Include> found;
    QDirIterator it(srcDir, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir).relativeFilePath(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int lineNo = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++lineNo;
            const auto match = include.match(line);
            if (match.hasMatch())
                found << Include{relative,          lineNo,           line, relative.section(u'/', 0, 0),
                                 match.captured(2), match.captured(1)};
        }
    }
    return found;
}

// Every project include under `srcDir` that breaks the direction core <- shared <- areas <- shell <- app, as
// "file:line: rule: the line".
QStringList layeringViolations(const QString &srcDir)
{
    QStringList found;
    for (const Include &include : projectIncludes(srcDir)) {
        QString rule;
        if (!mayInclude(include.from, include.to, include.path, &rule))
            found << u"%1:%2: %3: %4"_s.arg(include.file).arg(include.lineNo).arg(rule, include.line);
    }
    found.sort();
    return found;
}

bool isArea(const QString &folder)
{
    return folder != u"core" && folder != u"shared" && folder != u"shell" && folder != u"app";
}

// Every pair of areas that include each other, as "a <-> b: file:line, file:line" with the first include
// found each way; two such areas belong in one, or what they share belongs below both.
QStringList mutualAreas(const QString &srcDir)
{
    QList<Include> includes = projectIncludes(srcDir);
    std::sort(includes.begin(), includes.end(), [](const Include &a, const Include &b) {
        return std::tie(a.file, a.lineNo) < std::tie(b.file, b.lineNo);
    });
    QHash<QString, QString> firstWay; // "from>to" -> "file:line"
    for (const Include &include : std::as_const(includes)) {
        const QString way = include.from + u'>' + include.to;
        if (isArea(include.from) && isArea(include.to) && include.from != include.to &&
            !firstWay.contains(way))
            firstWay.insert(way, u"%1:%2"_s.arg(include.file).arg(include.lineNo));
    }
    QStringList found;
    for (auto it = firstWay.cbegin(); it != firstWay.cend(); ++it) {
        const QString a = it.key().section(u'>', 0, 0);
        const QString b = it.key().section(u'>', 1);
        const auto back = firstWay.constFind(b + u'>' + a);
        if (a < b && back != firstWay.cend())
            found << u"%1 <-> %2: %3, %4"_s.arg(a, b, it.value(), back.value());
    }
    found.sort();
    return found;
}

void plant(const QString &root, const QString &relative, const QByteArray &text)
{
    const QString path = root + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class LayeringTest : public QObject
{
    Q_OBJECT

private slots:
    void sourceTreeKeepsTheDirection()
    {
        const QString src = testDataPath(u"../src"_s);
        QVERIFY2(QFileInfo::exists(src + u"/core/ui/theme.h"_s), "src/ not found beside the tests");
        const QStringList found = layeringViolations(src);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // The tests of core/ may reach its workings; every other test, bench and fuzz target goes through the
    // public forms, as the areas do.
    void coreDetailStaysInCore_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("allowed");
        QTest::newRow("tests") << "."
                               << "core/";
        QTest::newRow("bench") << "../bench"
                               << "";
        QTest::newRow("fuzz") << "../fuzz"
                              << "";
    }

    void coreDetailStaysInCore()
    {
        QFETCH(QString, dir);
        QFETCH(QString, allowed);
        QStringList found;
        for (const Include &include : projectIncludes(testDataPath(dir))) {
            const bool inCore = !allowed.isEmpty() && include.file.startsWith(allowed);
            if (!inCore && reachesCoreDetail(include.to, include.path))
                found << u"%1:%2: %3"_s.arg(include.file).arg(include.lineNo).arg(include.line);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void noTwoAreasIncludeEachOther()
    {
        const QStringList found = mutualAreas(testDataPath(u"../src"_s));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void plantedIncludeIsReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<QString>("rule");
        QTest::newRow("core sees an area") << "core/net/a.cpp"
                                           << "messenger/x.h"
                                           << "core/ includes only core/";
        QTest::newRow("core sees shared") << "core/ui/a.h"
                                          << "shared/x.h"
                                          << "core/ includes only core/";
        QTest::newRow("shared sees an area") << "shared/dxf/a.cpp"
                                             << "production/x.h"
                                             << "shared/ includes only core/ and shared/";
        QTest::newRow("area sees shell") << "tasks/a.cpp"
                                         << "shell/home_screen.h"
                                         << "only app/ and shell/ include shell/";
        QTest::newRow("shell sees app") << "shell/a.cpp"
                                        << "app/x.h"
                                        << "nothing includes app/";
        QTest::newRow("area sees core's detail") << "hr/a.cpp"
                                                 << "core/records/detail/list_split.h"
                                                 << "only core/ includes a detail/ folder of core/";
        QTest::newRow("shared sees core's detail") << "shared/a.h"
                                                   << "core/records/detail/json_scan.h"
                                                   << "only core/ includes a detail/ folder of core/";
    }

    void plantedIncludeIsReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(QString, rule);
        QTemporaryDir dir;
        plant(dir.path(), u"shell/fine.cpp"_s,
              "#include \"messenger/messenger_screen.h\"\n#include <QWidget>\n");
        plant(dir.path(), u"tasks/fine.cpp"_s, "#include \"core/ui/theme.h\"\n#include \"messenger/m.h\"\n");
        plant(dir.path(), u"core/net/fine.cpp"_s, "#include \"core/records/detail/list_split.h\"\n");
        plant(dir.path(), file, "// first line\n#include \"" + include.toUtf8() + "\"\n");
        const QStringList found = layeringViolations(dir.path());
        QCOMPARE(found, QStringList{u"%1:2: %2: #include \"%3\""_s.arg(file, rule, include)});
    }

    void plantedMutualAreasAreReported()
    {
        QTemporaryDir dir;
        // One way only, and an area seeing itself or shared/, is fine.
        plant(dir.path(), u"tasks/a.cpp"_s, "#include \"tasks/b.h\"\n#include \"shared/s.h\"\n");
        plant(dir.path(), u"procurement/p.cpp"_s, "#include \"tasks/a.h\"\n");
        QCOMPARE(mutualAreas(dir.path()), QStringList{});
        plant(dir.path(), u"tasks/z.cpp"_s, "// second\n#include \"procurement/p.h\"\n");
        plant(dir.path(), u"tasks/c.cpp"_s, "#include \"procurement/q.h\"\n");
        QCOMPARE(mutualAreas(dir.path()),
                 QStringList{u"procurement <-> tasks: procurement/p.cpp:1, tasks/c.cpp:1"_s});
    }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
