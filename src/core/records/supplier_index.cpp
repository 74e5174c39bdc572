#include "core/records/supplier_index.h"

#include "core/records/dict_api.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

const auto kOptionSeparator = u" · "_s;

struct SupplierIndex
{
    QHash<QString, QString> innByName;
    QStringList options;
};

SupplierIndex &index()
{
    static SupplierIndex instance;
    return instance;
}

QString namePart(const QString &option)
{
    const qsizetype at = option.indexOf(kOptionSeparator);
    return at < 0 ? option : option.mid(at + kOptionSeparator.size());
}

} // namespace

QCoro::Task<> reloadSupplierInn()
{
    const Api::Result<QList<DictItem>> suppliers = co_await dictList(u"supplier"_s);
    // Left unsaid on purpose: the index is read again in the background at login and whenever a search or
    // supply screen opens, never where a person looks. A failed read empties it, so that no INN of a
    // register that may have changed is offered, until a reload succeeds.
    const QList<DictItem> read = suppliers ? *suppliers : QList<DictItem>{};
    SupplierIndex fresh;
    for (const DictItem &supplier : read) {
        if (supplier.inn.isEmpty())
            continue;
        fresh.innByName.insert(normSupplier(supplier.name), supplier.inn);
        fresh.options << supplier.inn + kOptionSeparator + supplier.name;
    }
    std::stable_sort(fresh.options.begin(), fresh.options.end(), [](const QString &a, const QString &b) {
        return namePart(a).toLower() < namePart(b).toLower();
    });
    index() = std::move(fresh);
}

QString supplierInn(const QString &name)
{
    return index().innByName.value(normSupplier(name));
}

QStringList supplierInnOptions()
{
    return index().options;
}

QString normSupplier(const QString &name)
{
    QString text = name.toLower();
    text.replace(u'ё', u'е');
    text.remove(u'«');
    text.remove(u'»');
    text.remove(u'"');
    text.remove(u'\'');
    return text.simplified();
}

} // namespace ApiClient
