// One keystroke in a 5,000-entry choice list (suppliers, projects, employees): the filter must stay well
// under 10 ms so typing in the pickers never lags.
#include "bench_report.h"
#include "shared/option_filter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList options;
    for (int i = 0; i < 5000; ++i)
        options << u"ООО «Металлоторг-%1» Семёновский филиал №%2"_s.arg(i).arg(i % 97);
    OptionFilterModel model;
    model.setOptions(options);

    const QStringList keystrokes{u"с"_s,       u"се"_s,       u"сем"_s, u"семе"_s, u"семен"_s, u"семено"_s,
                                 u"семенов"_s, u"семеновс"_s, u"4"_s,   u"42"_s,   u"429"_s,   u""_s};
    QElapsedTimer timer;
    qint64 worst = 0;
    for (int round = 0; round < 20; ++round) {
        for (const QString &query : keystrokes) {
            timer.start();
            model.setQuery(query);
            worst = std::max(worst, timer.nsecsElapsed());
        }
    }
    return benchFigure("keystroke over 5000 options (worst)", double(worst) / 1e6, "ms", 10) ? 0 : 1;
}
