#include "hr/hire_card_texts.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

std::optional<QString> hireStepLabel(const HireRequest &request)
{
    const QString &status = request.status;
    if (status == u"approval") {
        if (request.isOform())
            return u"Согласовать официальное трудоустройство"_s;
        return request.isFire() ? u"Согласовать увольнение"_s : u"Согласовать приём"_s;
    }
    if (status == u"exec")
        return u"Согласовать как исполнительный директор"_s;
    if (status == u"gen")
        return u"Согласовать как генеральный директор"_s;
    if (status == u"official")
        return request.isFire() ? u"Увольнение в 1С оформлено"_s : u"Официальное трудоустройство выполнено"_s;
    if (status == u"skud" && !request.isOform())
        return request.isFire() ? u"Доступ в СКУД закрыт"_s : u"Заведение в СКУД выполнено"_s;
    return std::nullopt;
}

QString hireStageHint(const HireRequest &request)
{
    const bool fire = request.isFire();
    if (request.status == u"official")
        return fire ? u"Оформите увольнение в 1С и отметьте здесь."_s
                    : u"Выполните процедуру трудоустройства и отметьте здесь."_s;
    if (request.status == u"skud")
        return fire ? u"Закройте сотруднику доступ и отметьте здесь. Это последний шаг: человек станет "
                      u"уволенным."_s
                    : u"Заведите сотрудника в СКУД и отметьте здесь."_s;
    return fire ? u"Проверьте условия увольнения."_s : u"Проверьте условия приёма."_s;
}

QString hireDoneText(const HireRequest &request)
{
    // Only a hire adds somebody to the register: a finished dismissal or official employment saying so
    // would tell the reader the opposite of what happened.
    if (request.isFire())
        return u"Увольнение завершено. Сотрудник отмечен в реестре «Сотрудники» как уволенный."_s;
    if (request.isOform())
        return u"Официальное трудоустройство оформлено."_s;
    return u"Приём завершён. Сотрудник добавлен в реестр «Сотрудники»."_s;
}

QList<std::pair<QString, QString>> hireSignatures(const HireRequest &request)
{
    const bool fire = request.isFire();
    const QList<std::pair<QString, QString>> all{
        {u"Написал"_s, request.createdBy},
        {u"Согласовал"_s, request.approvedBy},
        {u"Исполнительный директор"_s, request.execBy},
        {u"Генеральный директор"_s, request.genBy},
        {fire ? u"Оформил увольнение в 1С"_s : u"Оформил в 1С"_s, request.officialBy},
        {fire ? u"Закрыл доступ в СКУД"_s : u"Завёл в СКУД"_s, request.skudBy},
    };
    QList<std::pair<QString, QString>> given;
    for (const auto &[label, email] : all) {
        if (!email.trimmed().isEmpty())
            given.append({label, email});
    }
    return given;
}

QString hireNameOf(const QHash<QString, QString> &names, const QString &email)
{
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString name = names.value(trimmed.toLower());
    return name.trimmed().isEmpty() ? trimmed : name;
}

QString hireLogTime(qint64 at)
{
    if (at < 1)
        return {};
    return QDateTime::fromMSecsSinceEpoch(at).toLocalTime().toString(u"dd.MM.yyyy  HH:mm"_s);
}

QString hireStepLine(const HireRequest &request)
{
    // The route's own numbering: every approval is a step of its own here, while the card's dots draw the
    // approvals as one stage. A closed request, or a status this program does not know, has no step.
    const int step = request.stepIndex();
    if (request.isDone() || request.isCancelled() || step == 0)
        return {};
    return u"шаг "_s + QString::number(step) + u" из "_s + QString::number(request.stepCount());
}

HireStages hireStages(const HireRequest &request)
{
    // The approvals, whoever gives them, are one stage: the route of a dismissal or of an official
    // employment skips some of them, and a dot for a skipped approval would read as given.
    HireStages stages;
    stages.labels << u"Согласование"_s;
    QStringList signers{request.approvedBy};
    if (request.official) {
        stages.labels << u"Официальное\nтрудоустройство"_s;
        signers << request.officialBy;
    }
    stages.labels << u"Заведение\nв СКУД"_s;
    signers << request.skudBy;
    const QString &status = request.status;
    if (status == u"approval" || status == u"exec" || status == u"gen")
        stages.present = 0;
    else if (status == u"official" && request.official)
        stages.present = 1;
    else if (status == u"skud")
        stages.present = int(stages.labels.size()) - 1;
    if (request.isDone()) {
        stages.passed = int(stages.labels.size());
    } else if (stages.present >= 0) {
        stages.passed = stages.present;
    } else if (!request.isCancelled() && request.stepIndex() == 0) {
        // A status this program does not know has no present stage, but the stages already signed were
        // passed.
        while (stages.passed < signers.size() && !signers.at(stages.passed).trimmed().isEmpty())
            ++stages.passed;
    }
    return stages;
}
