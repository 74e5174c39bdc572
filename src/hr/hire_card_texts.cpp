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
    // A finished request has no step left, and a status this program does not know has none to count.
    if (request.isDone() || request.isCancelled() || request.stepIndex() == 0)
        return {};
    return u"шаг "_s + QString::number(request.stepIndex()) + u" из "_s +
           QString::number(request.stepCount());
}

HireStages hireStages(const HireRequest &request)
{
    // One dot per step of the route, so that the card's dots and the list's "шаг N из M" count alike.
    HireStages stages;
    QStringList signers{request.approvedBy, request.execBy, request.genBy};
    stages.labels << u"Согласование"_s << u"Исполнительный\nдиректор"_s << u"Генеральный\nдиректор"_s;
    if (request.official) {
        stages.labels << u"Официальное\nтрудоустройство"_s;
        signers << request.officialBy;
    }
    stages.labels << u"Заведение\nв СКУД"_s;
    signers << request.skudBy;
    const int step = request.stepIndex();
    if (request.isDone()) {
        stages.passed = int(stages.labels.size());
    } else if (step > 0) {
        stages.present = step - 1;
        stages.passed = step - 1;
    } else if (!request.isCancelled()) {
        // A status this program does not know has no present step, but the steps already signed were passed.
        while (stages.passed < signers.size() && !signers.at(stages.passed).trimmed().isEmpty())
            ++stages.passed;
    }
    return stages;
}
