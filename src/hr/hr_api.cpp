/*
 * Sends the requests of the HR section and reduces their answers to a JSON object or a short
 * outcome. Reads go from _get through _fetch to answerOf; actions go from _act through _post to
 * outcomeOf, which applies the caller's rule. Both paths hand Api::failureText to the parsing, so
 * a failed exchange reaches callers as an object like a refusal does. The code in an outcome can
 * then be given to errorText for the words the user sees.
 */
#include "hr/hr_api.h"

#include "core/net/action_result.h"
#include "core/net/answer_object.h"
#include "core/net/answer_verdict.h"
#include "core/net/reply_failure.h"

using namespace Qt::StringLiterals;

namespace HrApi {
namespace {

// One limit for reads and actions alike, used by _fetch and _post.
constexpr auto kTimeout = std::chrono::seconds(25);

} // namespace

QJsonObject answerOf(const Api::Reply &reply)
{
    // The status is deliberately not examined: refusals come as JSON objects with any status. A failure's
    // own words stand as its code, since errorText leaves unknown codes unchanged.
    return Api::answerObject(reply, Api::failureText).object;
}

// Builds the address with the same withQuery as _fetch, but returns it as text and sends nothing.
QString _u(const QString &path, const Api::QueryItems &query)
{
    return Api::urlText(Api::withQuery(path, query));
}

// These coroutines take their parameters by value, so each coroutine frame owns its copies. A
// reference to a caller's temporary could dangle once the coroutine is suspended at co_await.
QCoro::Task<QJsonObject> _get(QString path, Api::QueryItems query)
{
    // The reply is a local of this coroutine and is parsed only after the wait, so callers of _get
    // see the object alone. A caller that also needs the reply itself, as HireCard::fromAnswer
    // does, can await _fetch and pass the result to answerOf.
    const Api::Reply reply = co_await _fetch(std::move(path), std::move(query));
    co_return answerOf(reply);
}

QCoro::Task<Api::Reply> _fetch(QString path, Api::QueryItems query)
{
    co_return co_await Api::get(Api::withQuery(path, query), kTimeout);
}

QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body)
{
    // postObject both sends and parses, so answerOf is not involved here. It gets the same
    // failureText as answerOf passes; keep the two equal, or failures of reads and actions would
    // be reported differently.
    const Api::AnswerObject answer = co_await Api::postObject(path, body, kTimeout, Api::failureText);
    co_return answer.object;
}

// The rule decides what counts as success for this action. It is held by value because it is
// needed only after the answer has arrived.
QCoro::Task<HrOutcome> _act(QString path, Api::JsonBody body, Api::AnswerRule rule)
{
    const QJsonObject answer = co_await _post(std::move(path), std::move(body));
    co_return outcomeOf(answer, rule);
}

// Makes no request itself, so it also suits an object already obtained through _get or _post, when
// a caller needs both the outcome and other fields of the answer.
HrOutcome outcomeOf(const QJsonObject &answer, const Api::AnswerRule &rule)
{
    const Api::Verdict verdict = Api::readVerdict(answer, rule);
    return {verdict.ok, verdict.code};
}

QString errorText(const QString &code)
{
    // Built on the first call and shared by later ones. The keys must match the server's codes
    // exactly, and a new code needs its own entry to get proper words. Several codes may share one
    // text, as bad_year and bad_month do.
    static const ErrorMessages texts{
        {u"only_superadmin"_s,
         u"Заводить и править сотрудников может только супер-админ. Остальные добавляют "
         u"людей через обходной лист."_s},
        {u"no_permission"_s, u"Нет права на раздел «Кадры»."_s},
        {u"wait_depts"_s, u"Ещё не все участки сдали табель за этот месяц."_s},
        {u"nothing"_s, u"Подписывать нечего: на технической проверке пусто."_s},
        {u"plan_missing"_s,
         u"На этом участке табель без заполненных запланированных выходов не принимается!"_s},
        {u"bad_fio"_s, u"Укажите фамилию, имя и отчество (не короче трёх букв)."_s},
        {u"too_long"_s, u"Слишком длинное значение."_s},
        {u"bad_birth"_s, u"Дата рождения указана неверно."_s},
        {u"bad_hire"_s, u"Дата приёма указана неверно."_s},
        {u"bad_date"_s, u"Дата указана неверно."_s},
        {u"tab_taken"_s, u"Такой табельный номер уже занят другим сотрудником."_s},
        {u"bad_schedule"_s, u"Выберите график работы: пятидневка 5/2, сменный 3/3 или приходящий. По нему "
                            u"считается норма часов за месяц."_s},
        {u"casual_needs_hourly"_s,
         u"У графика «Приходящий» оплата только почасовая. Оклад считается от нормы "
         u"месяца, а нормы у такого сотрудника нет."_s},
        {u"casual_no_vacation"_s,
         u"Сотруднику с графиком «Приходящий» отпуск не начисляется, поэтому отметку "
         u"«О» ему поставить нельзя."_s},
        {u"casual_no_comp"_s,
         u"Компенсация отпуска сотруднику с графиком «Приходящий» не положена: отпуск ему "
         u"не начисляется."_s},
        {u"comp_with_vacation"_s,
         u"Отпуск и компенсация отпуска за один и тот же день вместе не ставятся — это "
         u"оплата одного дня дважды."_s},
        {u"bad_official_date"_s, u"Укажите дату официального приёма на работу. Она обязательна, раз человек "
                                 u"оформляется официально."_s},
        {u"bad_dept"_s, u"Укажите участок. Без него человек не попадёт ни в один табель, а значит и в расчёт "
                        u"зарплаты."_s},
        {u"unknown_dept"_s, u"Такого участка нет в справочнике «Заказчики». Возможно, его переименовали или "
                            u"убрали — обновите список."_s},
        {u"tab_locked"_s,
         u"Табель уже сдан на утверждение — править его нельзя. Чтобы вернуть правки, табель "
         u"должны отклонить с причиной."_s},
        {u"wrong_dept"_s,
         u"Этот сотрудник числится за другим участком. Обновите экран — возможно, его только "
         u"что перевели."_s},
        {u"wrong_stage"_s, u"Табель сейчас на другом этапе — возможно, его уже подписали. Обновите экран."_s},
        {u"need_reason"_s, u"Напишите причину — по ней начальник участка поймёт, что исправлять."_s},
        {u"bad_mark"_s, u"Неизвестная отметка дня. Допустимы часы либо буквы Б, О, К, П."_s},
        {u"bad_night"_s, u"Ночные часы должны быть от 0 до 24."_s},
        {u"bad_day_total"_s, u"Дневные и ночные часы вместе не могут быть больше 24 — это одни сутки."_s},
        {u"bad_hours"_s, u"Часы указаны неверно: в сутках не может быть больше 24."_s},
        {u"bad_range"_s, u"Конец периода раньше начала."_s},
        {u"already_fired"_s, u"Этот сотрудник уже уволен."_s},
        {u"fire_pending"_s, u"На этого сотрудника уже подана заявка на увольнение, и она ещё в работе. Двух "
                            u"увольнений у одного человека не бывает."_s},
        {u"not_found"_s, u"Запись не найдена — возможно, её удалили только что."_s},
        {u"bad_mode"_s, u"Неизвестный способ оплаты."_s},
        {u"bad_rate"_s, u"Размер оплаты указан неверно — проверьте, нет ли лишнего нуля."_s},
        {u"bad_year"_s, u"Неверно указан месяц или год."_s},
        {u"bad_month"_s, u"Неверно указан месяц или год."_s},
        {u"bad_days"_s, u"Рабочих дней в месяце не может быть больше 31."_s},
    };
    // Codes missing from the table must keep coming back unchanged: answerOf and _post put a
    // failure's own words in the place of a code, and replacing those with the general phrase
    // would hide the cause from the user.
    return refusalWords(texts, code, u"Не удалось выполнить операцию."_s);
}

} // namespace HrApi
