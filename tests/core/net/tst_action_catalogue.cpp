#include "core/net/action_catalogue.h"
#include "support/test_data.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One request that changes data as the sources build it: where, and the path it names.
struct Built
{
    QString where; // "area/file.cpp:line"
    QString path;  // the literal, "%1"… kept; "" when the path is no literal
};

QString sourceRoot()
{
    return testDataPath(u"../src"_s);
}

// Each file under src/ with its text, by its path under src/.
QList<std::pair<QString, QString>> sources()
{
    QList<std::pair<QString, QString>> found;
    QDirIterator it(sourceRoot(), {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            found.append({QDir(sourceRoot()).relativeFilePath(path), QString::fromUtf8(file.readAll())});
    }
    return found;
}

int lineOf(const QString &text, qsizetype at)
{
    return int(text.left(at).count(u'\n')) + 1;
}

QList<Built> builtRequests()
{
    static const QRegularExpression built(
        uR"re(ActionRequest::(?:post|raw|streamed)\(\s*(?:u"([^"]*)"_s|QStringLiteral\("([^"]*)"\))?)re"_s);
    QList<Built> found;
    for (const auto &[file, text] : sources()) {
        if (file.startsWith(u"core/net/action."_s)) // the type's own definitions
            continue;
        for (auto it = built.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            const QString path = match.captured(1) + match.captured(2);
            found.append({u"%1:%2"_s.arg(file).arg(lineOf(text, match.capturedStart())), path});
        }
    }
    return found;
}

bool catalogued(const QString &path)
{
    const QList<Api::ActionKind> &rows = Api::actionCatalogue();
    return std::any_of(rows.cbegin(), rows.cend(), [&path](const Api::ActionKind &kind) {
        return kind.path == path || Api::pathMatches(kind, path);
    });
}

} // namespace

// The catalogue of actions against the requests that change data the sources build: none without a row,
// no row without a request, and no write sent another way.
class TestActionCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRequestHasARow()
    {
        const QList<Built> requests = builtRequests();
        QVERIFY2(requests.size() > 5, "no action requests found in src/");
        QStringList missing;
        for (const Built &request : requests) {
            if (request.path.isEmpty())
                missing << request.where + u": the path is no literal"_s;
            else if (!catalogued(request.path))
                missing << request.where + u": "_s + request.path;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    void everyRowHasARequest()
    {
        const QList<Built> requests = builtRequests();
        QStringList unused;
        for (const Api::ActionKind &kind : Api::actionCatalogue()) {
            const bool sent = std::any_of(requests.cbegin(), requests.cend(), [&kind](const Built &request) {
                return request.path == kind.path || Api::pathMatches(kind, request.path);
            });
            if (!sent)
                unused << kind.name + u' ' + kind.path;
        }
        QVERIFY2(unused.isEmpty(), qPrintable(unused.join(u'\n')));
    }

    void rowsAreNamedOnce()
    {
        QSet<QString> names;
        for (const Api::ActionKind &kind : Api::actionCatalogue()) {
            QVERIFY2(!names.contains(kind.name), qPrintable(kind.name));
            names.insert(kind.name);
            QVERIFY2(kind.path.startsWith(u'/'), qPrintable(kind.name));
            QCOMPARE(kind.method, u"POST"_s);
        }
    }

    // The write forms are reachable only through a flight: their header is included by the action type and
    // the request layer alone, and nothing else hands the network a write.
    void writesGoOnlyThroughAFlight()
    {
        static const QRegularExpression privateHeader(uR"(#\s*include\s*"core/net/action_send\.h")"_s);
        static const QRegularExpression ownWrite(
            uR"(\b(?:network\([^)]*\)|manager|m_network|nam)\s*(?:\.|->)\s*(?:post|put|deleteResource)\s*\()"_s);
        static const QRegularExpression customWrite(
            uR"re(sendCustomRequest\([^;]*"(?:POST|PUT|DELETE|PATCH)")re"_s);
        const QStringList allowed{u"core/net/action.cpp"_s, u"core/net/api_base.cpp"_s,
                                  u"core/net/action_send.h"_s};
        QStringList found;
        for (const auto &[file, text] : sources()) {
            if (allowed.contains(file))
                continue;
            for (const QRegularExpression *rule : {&privateHeader, &ownWrite, &customWrite}) {
                const auto match = rule->match(text);
                if (match.hasMatch())
                    found << u"%1:%2: %3"_s.arg(file)
                                 .arg(lineOf(text, match.capturedStart()))
                                 .arg(match.captured());
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(TestActionCatalogue)
#include "tst_action_catalogue.moc"
