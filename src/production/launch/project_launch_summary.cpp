/*
 * Builds the report after an import by appending to one text: where the table went, how the close
 * ended, the counts, and the drawing lines that apply.
 */
#include "production/launch/project_launch_summary.h"

#include "core/net/action.h"

using namespace Qt::StringLiterals;

QString prodImportSummary(const ProdParsedProject &project, const ProdSendCounts &dxf,
                          const ProdSendCounts &pdf, ProdImportClose close)
{
    QString text = u"Таблица «"_s + project.name + u"» легла в узел "_s + project.num + u".\n"_s;
    switch (close) {
    case ProdImportClose::Done:
        text += u"Узел переведён в статус «В работе».\n"_s;
        break;
    case ProdImportClose::NotDone:
        text += u"Узел не переведён в статус «В работе»: сервер не подтвердил загрузку.\n"_s;
        break;
    case ProdImportClose::Unknown:
        // The server may have put the node in work: said so, with where to look, never as not done.
        text += Api::outcomeWords(Api::Outcome::Unknown, {}, u"prod.finish"_s) + u"\n"_s;
        break;
    }
    // Chained arg works here since a number holds no place marker; the project's name is joined
    // with + above, so a %1 in it stays as typed.
    text += u"Подузлов: %1, деталей: %2.\n"_s.arg(project.nodeCount()).arg(project.partCount());
    text += u"На резку: %1.\n"_s.arg(project.cutCount());
    // The test is on the drawings the project had, so a run that sent none still gets its line,
    // with 0.
    if (!project.dxfs.isEmpty())
        text += u"Чертежей отправлено: %1, прицепилось к деталям: %2.\n"_s.arg(dxf.sent).arg(dxf.matched);
    if (!project.pdfs.isEmpty())
        text += u"PDF отправлено: %1, прицепилось к деталям: %2.\n"_s.arg(pdf.sent).arg(pdf.matched);
    if (project.dxfUnmatched > 0)
        text +=
            u"Без пары в таблице осталось %1 чертежей — они не загружались.\n"_s.arg(project.dxfUnmatched);
    return text;
}
