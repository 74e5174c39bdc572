// An action's state lives in the register: no screen keeps a busy flag of its own beside it.

#include "support/declared_flags.h"
#include "support/test_data.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Flags named like a busy flag that are no action's state, and why.
const QList<DeclaredFlag> kNoAction{
    {u"admin/dict_entry_list.h"_s, u"m_busy"_s,
     u"the list's look, which its screen sets from the register"_s},
    {u"admin/proekt_row_list.h"_s, u"m_busy"_s,
     u"the list's look, which its screen sets from the register"_s},
    {u"cutting/cut_calc_screen.cpp"_s, u"pdfBusy"_s, u"a PDF built on this machine"_s},
    {u"finance/cash_form.h"_s, u"m_busy"_s,
     u"the form's look, which the cash screen sets from the register"_s},
    {u"hr/hr_tab_plan_model.h"_s, u"m_busy"_s, u"the grid's look, which its dialog sets from the register"_s},
    {u"hr/hr_vac_year_dialog.h"_s, u"m_confirming"_s,
     u"the removal's question is open: nothing is sent yet"_s},
    {u"hr/hr_vac_year_dialog.h"_s, u"m_leftBusy"_s, u"the days left are being read: a read, not an action"_s},
    {u"hr/memo_card_delegate.h"_s, u"m_busy"_s,
     u"the cards' look, which the memo screen sets from the register"_s},
    {u"hr/memo_form.h"_s, u"m_busy"_s, u"the form's look, which the memo screen sets from the register"_s},
    {u"logistics/logi_card.h"_s, u"busy"_s,
     u"the cards' look, which the logistics screen sets from the register"_s},
    {u"production/prod_area_screen.h"_s, u"m_busy"_s,
     u"a pack of drawings downloaded to this machine: reads, nothing stored"_s},
    {u"shared/chat/composer_row.h"_s, u"m_busy"_s,
     u"the composer's look, which its screen sets from the register"_s},
    {u"shell/about_screen.h"_s, u"m_busy"_s, u"a new version is being fetched: a download, nothing stored"_s},
    {u"shell/login_fields.h"_s, u"m_busy"_s, u"the sign-in: it stores nothing and is no action"_s},
};

// Every bool under `srcDir` outside core/ named like a busy flag: busy, sending, saving, acting, confirming,
// posting, or an action going on (changing, uploading, removing, deleting, signing, submitting), alone or as
// the end of its name. The register and the pieces that show it live in core/.
QList<DeclaredFlag> busyFlags(const QString &srcDir)
{
    static const QRegularExpression declaration(uR"(^\s*bool\s+((?:m_|_)?([A-Za-z]+))\s*(=[^=]|;|\{))"_s);
    static const QRegularExpression flagName(
        uR"(^(busy|sending|saving|acting|confirming|posting|changing|uploading|removing|deleting|signing|submitting)$|[a-z](Busy|Sending|Saving|Acting|Confirming|Posting|Changing|Uploading|Removing|Deleting|Signing|Submitting)$)"_s);
    return declaredFlags(
        srcDir, declaration,
        [](const QRegularExpressionMatch &match) { return flagName.match(match.captured(2)).hasMatch(); },
        [](const QString &relative) { return relative.startsWith(u"core/"_s); });
}

} // namespace

// While an action is out the register (Api::Flights) knows it, for every screen: a screen that shows it from
// a flag of its own shows it idle once closed and opened again, and invites a press the register then
// refuses. This test fails every new such flag.
class BusyFlagsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyActionIsShownFromTheRegister()
    {
        const QString src = testDataPath(u"../src"_s);
        const QStringList wrong =
            flagsAgainstList(busyFlags(src), kNoAction,
                             u"show an action under way from the register (core/ui/under_way.h), not from a "
                             u"flag of its own; a "
                             u"flag that is no action's state goes in kNoAction with why:"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    void plantedFlagsAreFound()
    {
        QTemporaryDir dir;
        for (const QString &folder : {u"hr"_s, u"core/ui"_s})
            QDir().mkpath(dir.filePath(folder));
        QFile file(dir.filePath(u"hr/a.h"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("    bool m_busy = false;\n"
                   "    bool sending;\n"
                   "    bool m_posting{false};\n"
                   "    bool deleteConfirming = false;\n"
                   "    bool m_acting = false;\n"
                   "    bool isBusy() const { return m_busy; }\n"
                   "    const bool saving = underWay(key);\n"
                   "    bool m_busyLine = false;\n"
                   "    // bool m_saving = false;\n"
                   "    bool m_reacting = false;\n"
                   "    bool deptChanging = false;\n");
        file.close();
        QFile core(dir.filePath(u"core/ui/b.h"_s));
        QVERIFY(core.open(QIODevice::WriteOnly));
        core.write("    bool m_busy = false;\n");
        core.close();
        QStringList names;
        for (const DeclaredFlag &flag : busyFlags(dir.path()))
            names << flag.name;
        QCOMPARE(names, (QStringList{u"m_busy"_s, u"sending"_s, u"m_posting"_s, u"deleteConfirming"_s,
                                     u"m_acting"_s, u"deptChanging"_s}));
    }
};

QTEST_MAIN(BusyFlagsTest)
#include "tst_busy_flags.moc"
