#include "support/test_data.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Which top-level folders of src/ a file in `from` may include. Everything not named here is an area: it sees
// core/, shared/ and the other areas, never the frame above it.
bool mayInclude(const QString &from, const QString &to, QString *rule)
{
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

// Every project include under `srcDir` that breaks the direction core <- shared <- areas <- shell <- app, as
// "file:line: rule: the line".
QStringList layeringViolations(const QString &srcDir)
{
    static const QRegularExpression include(uR"(^\s*#\s*include\s*"([^"/]+)/[^"]*")"_s);
    QStringList found;
    QDirIterator it(srcDir, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir).relativeFilePath(path);
        const QString from = relative.section(u'/', 0, 0);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int lineNo = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++lineNo;
            const auto match = include.match(line);
            QString rule;
            if (match.hasMatch() && !mayInclude(from, match.captured(1), &rule))
                found << u"%1:%2: %3: %4"_s.arg(relative).arg(lineNo).arg(rule, line);
        }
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
        plant(dir.path(), file, "// first line\n#include \"" + include.toUtf8() + "\"\n");
        const QStringList found = layeringViolations(dir.path());
        QCOMPARE(found, QStringList{u"%1:2: %2: #include \"%3\""_s.arg(file, rule, include)});
    }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
