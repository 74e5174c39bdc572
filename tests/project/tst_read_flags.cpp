#include "support/declared_flags.h"
#include "support/test_data.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Flags named like a read's state that are no state of a server read, and why.
const QList<DeclaredFlag> kNoRead{
    {u"core/platform/voice_codec/voice_codec.cpp"_s, u"failed"_s,
     u"the encoder's own state on this machine"_s},
    {u"core/realtime/notification_api.h"_s, u"isRead"_s,
     u"a notification's field: whether its person saw it"_s},
    {u"cutting/nest_file_names.cpp"_s, u"thicknessRead"_s, u"a figure parsed out of a file's name"_s},
    {u"cutting/nest_file_names.cpp"_s, u"quantityRead"_s, u"a figure parsed out of a file's name"_s},
    {u"finance/cash_api.h"_s, u"signFailed"_s, u"a posting's field: its signature picture was not stored"_s},
    {u"hr/hr_calendar_month_dialog.cpp"_s, u"read"_s, u"whether a typed norm parses as a number"_s},
    {u"hr/hr_tab_records.cpp"_s, u"yearRead"_s,
     u"whether an answer's year field parses, inside its reader"_s},
    {u"hr/hr_tab_records.cpp"_s, u"monthRead"_s,
     u"whether an answer's month field parses, inside its reader"_s},
    {u"hr/hr_employees_screen.h"_s, u"m_rightsRead"_s,
     u"the rights the register read last told, kept while it is read again with or without the fired"_s},
    {u"logistics/logi_map.h"_s, u"failed"_s, u"a map note's colour"_s},
    {u"procurement/excel_sheet_model.h"_s, u"failed"_s, u"a workbook decoded on this machine"_s},
    {u"shared/pdf/pdf_build.cpp"_s, u"kitFailed"_s, u"a PDF built on this machine"_s},
    {u"shell/login_screen.cpp"_s, u"rememberedLoaded"_s, u"the login remembered on this machine"_s},
    {u"messenger/voice_message_player.h"_s, u"m_loading"_s,
     u"a voice message's sound fetched to play: a file, shown by its play button, no text"_s},
    {u"messenger/file_viewer_dialog.cpp"_s, u"failed"_s,
     u"a file's bytes: a picture or a document, no text"_s},
    {u"shared/dxf/dxf_viewer_dialog.cpp"_s, u"loading"_s, u"a drawing's bytes: a picture, no text"_s},
    {u"procurement/doc_panel.h"_s, u"m_loadingBytes"_s,
     u"a file's bytes fetched to preview: a picture or a document, no text"_s},
    {u"shared/tile_loader.h"_s, u"m_loading"_s, u"map tiles fetched: pictures, no text"_s},
    {u"shared/tile_loader.h"_s, u"m_failed"_s, u"map tiles fetched: pictures, no text"_s},
    {u"shared/print/print_platform.cpp"_s, u"failedToStart"_s, u"a print process on this machine"_s},
};

// Every flag under `srcDir` named like the state of a read: a bool that says loading, loaded, read, failed or
// searching (alone, or leading or ending its name), a set of the ids whose read is under way or failed, or a
// text that keeps a load's or a read's failure. The one state itself (core/ui/read_state.h) is left out.
QList<DeclaredFlag> readFlags(const QString &srcDir)
{
    static const QRegularExpression declaration(
        uR"(^\s*(?:bool|QString|QSet<[^>]*>)\s+((?:m_|_)?([A-Za-z]+))\s*(=[^=]|;|\{))"_s);
    static const QRegularExpression flagName(
        uR"(^(loading|loaded|loadedOnce|failed|everRead|read|booted|searching|fetching)$)"
        uR"(|^(loading|loaded|failed|fetching)[A-Z]|[a-z](Loading|Loaded|Failed|Read|Reading|Searching|Fetching)$)"_s);
    static const QRegularExpression failureName(uR"(^(load|read|boot|open)(Error|Failure)$)"_s);
    return declaredFlags(
        srcDir, declaration,
        [](const QRegularExpressionMatch &match) {
            const QString bare = match.captured(2);
            const bool text = match.captured(0).trimmed().startsWith(u"QString"_s);
            return text ? failureName.match(bare).hasMatch() : flagName.match(bare).hasMatch();
        },
        [](const QString &relative) { return relative == u"core/ui/read_state.h"_s; });
}

} // namespace

// What a screen draws from a read comes from the one state (ReadState / ReadStatus, core/ui/read_state.h),
// which keeps a value over a failed refresh and draws nothing from a failed first read. A flag of a class's
// own beside a read (loading, loaded, failed, the failure's text) decides that again, and differently each
// time: this test fails every new one.
class ReadFlagsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyReadGoesThroughTheOneState()
    {
        const QString src = testDataPath(u"../src"_s);
        const QStringList wrong =
            flagsAgainstList(readFlags(src), kNoRead,
                             u"keep a read's state in ReadState or ReadStatus (core/ui/read_state.h), not in "
                             u"a flag of its own; "
                             u"a flag that is no server read's state goes in kNoRead with why:"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    void plantedFlagsAreFound()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"hr"_s));
        QFile file(dir.filePath(u"hr/a.h"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("    bool m_loading = true;\n"
                   "    bool m_loaded;\n"
                   "    bool listFailed{false};\n"
                   "    QString m_loadError;\n"
                   "    bool m_busy = false;\n"
                   "    bool m_reading() const;\n"
                   "    QString m_error;\n"
                   "    // bool m_failed = false;\n"
                   "    bool isLoading() const { return m_loading; }\n"
                   "    QSet<qint64> m_loadingIds;\n"
                   "    QSet<qint64> m_open;\n"
                   "    bool m_searching = false;\n"
                   "    bool m_loadingBytes = false;\n"
                   "    bool m_searchingFor() const;\n");
        file.close();
        QStringList names;
        for (const DeclaredFlag &flag : readFlags(dir.path()))
            names << flag.name;
        QCOMPARE(names, (QStringList{u"m_loading"_s, u"m_loaded"_s, u"listFailed"_s, u"m_loadError"_s,
                                     u"m_loadingIds"_s, u"m_searching"_s, u"m_loadingBytes"_s}));
    }
};

QTEST_MAIN(ReadFlagsTest)
#include "tst_read_flags.moc"
