/*
 * Words a deletion question and hands it to askBeforeWiping, whose answer comes back unchanged.
 */
#include "core/ui/confirm_delete.h"

#include "core/ui/ask_question.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto kPermanentText = "Удаление безвозвратно — восстановить данные будет невозможно.";
} // namespace

QString confirmDeleteBody(const QString &text, const ConfirmDeleteOptions &options)
{
    QString body = text;
    if (!options.extra.isEmpty())
        body += u"\n\n"_s + options.extra;
    if (options.permanent)
        body += u"\n\n"_s + QString::fromUtf8(kPermanentText);
    return body;
}

// The texts and options are taken by value: a suspended coroutine can outlive its caller's
// temporaries, which references would leave dangling.
QCoro::Task<bool> confirmDelete(QWidget *screen, QString title, QString text, ConfirmDeleteOptions options)
{
    const QString body = confirmDeleteBody(text, options);
    co_return co_await askBeforeWiping(screen, title, body, options.confirmText);
}
