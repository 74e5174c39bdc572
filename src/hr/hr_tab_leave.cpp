/*
 * Turns one edited day, with its mark and hours and the person's open period, into a kind and the
 * Russian texts of a dialog. The cases are tried in order: a leave mark, then the edits that ask
 * nothing, then hours worked in an open period, then the emptied first day. A return that filled
 * nothing leaves Kind::None.
 */
#include "hr/hr_tab_leave.h"

using namespace Qt::StringLiterals;

namespace {

// Borrows the word from a temporary period with only its kind set, so a mark is named just as an
// open period is.
QString wordOf(const QString &kind)
{
    return HrLeaveOpen{kind, {}}.word();
}

QString capital(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

HrLeaveQuestion hrLeaveQuestion(const HrLeaveOpen *open, const QString &fio, const QString &ymd,
                                const QString &mark, double hours, double night)
{
    using Kind = HrLeaveQuestion::Kind;
    HrLeaveQuestion q;
    const QString date = HrEmployee::showDate(ymd);
    const bool leaveMark = mark == u"Б" || mark == u"О";
    // Dates travel as "yyyy-mm-dd", so their texts order like the days.
    const bool beforeOpen = open && !open->startYmd.isEmpty() && ymd < open->startYmd;
    if (leaveMark) {
        // A further day of the same kind belongs to the open period, so nothing is asked.
        if (open && open->kind == mark)
            return q;
        q.kind = Kind::YesNo;
        q.yes = u"Да"_s;
        q.no = u"Нет"_s;
        if (!open) {
            q.title =
                mark == u"Б" ? u"Открыть сотруднику больничный лист?"_s : u"Сотрудник уходит в отпуск?"_s;
            q.text = fio + u"\n\nс "_s + date;
        } else {
            q.title = u"Сменить "_s + open->word() + u" на "_s + wordOf(mark) + u"?"_s;
            q.text = fio + u"\n\n"_s + capital(open->word()) + u" с "_s +
                     HrEmployee::showDate(open->startYmd) +
                     u" будет закрыт этим днём, и с него же откроется новый период."_s;
        }
        return q;
    }
    // Past this line the mark is empty, so П or К9 never gets there, and a period is open, so it
    // can be dereferenced.
    if (!mark.isEmpty() || !open || beforeOpen)
        return q;
    const QString word = open->word();
    if (hours > 0 || night > 0) {
        q.kind = Kind::Close;
        q.title = open->kind == u"Б" ? u"Закрыть больничный лист для сотрудника?"_s
                                     : u"Сотрудник вышел с отпуска?"_s;
        q.text =
            fio + u"\n\n"_s + capital(word) + u" открыт с "_s + HrEmployee::showDate(open->startYmd) + u"."_s;
        q.yes = u"Да, закрыть"_s;
        q.no = u"Нет, ещё не вышел"_s;
        q.notice =
            fio + u", "_s + date + u"\n\nЧеловек работает, оставаясь в состоянии «"_s + word +
            u"».\n\nДневные часы — по ставке ×1,5.\nНочные часы — по ставке ×3.\n\nТак будет и в следующие "
            u"дни, пока "_s +
            word + u" не закроют."_s;
        return q;
    }
    // Only the first day counts: emptying the 10th of a period begun on the 8th asks nothing.
    if (open->startYmd == ymd) {
        q.kind = Kind::Erase;
        q.title = u"Закрыть "_s + word + u"?"_s;
        q.text = fio + u"\n\nВы стираете день, с которого "_s + word +
                 u" начался. Если оставить период открытым, он повиснет без отметки в табеле."_s;
        q.yes = u"Да, закрыть"_s;
        q.no = u"Оставить открытым"_s;
    }
    return q;
}
