#include "hr/pick_employee_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QCollator>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kSeparator = u"   ·   ";

class PickEmployeeDialog : public QDialog
{
public:
    PickEmployeeDialog(QWidget *parent, QList<HrEmployee> employees)
        : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_employees(std::move(employees))
    {
        setObjectName(u"pickEmployeeDialog"_s);
        setAttribute(Qt::WA_TranslucentBackground);
        setModal(true);
        setFixedSize(520, 560);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(22, 20, 16, 12);
        layout->setSpacing(10);

        auto *title = plainLabel(u"Выберите сотрудника"_s, this);
        title->setFont(Theme::bodyFont(17, QFont::Bold));
        title->setStyleSheet(u"color: %1;"_s.arg(Theme::css(Theme::kText)));
        layout->addWidget(title);

        m_search = new QLineEdit(this);
        m_search->setObjectName(u"search"_s);
        m_search->setPlaceholderText(u"Поиск: ФИО, должность, участок, табельный"_s);
        layout->addWidget(m_search);

        m_list = new QListWidget(this);
        m_list->setObjectName(u"employees"_s);
        m_list->setStyleSheet(u"QListWidget { background: transparent; border: none; }"
                              " QListWidget::item { padding: 6px 4px; border-bottom: 1px solid %1; }"_s.arg(
                                  Theme::css(Theme::kBorder)));
        layout->addWidget(m_list, 1);

        m_empty = plainLabel(u"Никого не нашлось."_s, this);
        m_empty->setObjectName(u"nobody"_s);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setStyleSheet(u"color: %1;"_s.arg(Theme::css(Theme::kTextSecondary)));
        layout->addWidget(m_empty, 1);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *cancel = dialogTextButton(this, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);

        connect(m_search, &QLineEdit::textChanged, this, &PickEmployeeDialog::fill);
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            chosen = item->data(Qt::UserRole).toLongLong();
            accept();
        });
        fill();
        m_search->setFocus();
    }

    qint64 chosen = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Theme::paintCard(p, rect(), 14, Qt::transparent);
    }

private:
    void fill()
    {
        m_list->clear();
        const auto shown = pickableEmployees(m_employees, m_search->text());
        for (const auto &employee : shown) {
            const QString sub = pickEmployeeSubtitle(employee);
            auto *item =
                new QListWidgetItem(sub.isEmpty() ? employee.fio : employee.fio + u'\n' + sub, m_list);
            item->setData(Qt::UserRole, employee.id);
        }
        m_list->setVisible(!shown.isEmpty());
        m_empty->setVisible(shown.isEmpty());
    }

    QList<HrEmployee> m_employees;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
};

} // namespace

QList<HrEmployee> pickableEmployees(const QList<HrEmployee> &employees, const QString &search)
{
    const QString needle = search.trimmed();
    QList<HrEmployee> shown;
    for (const auto &employee : employees) {
        if (employee.status == u"fired")
            continue;
        const bool matches = needle.isEmpty() || employee.fio.contains(needle, Qt::CaseInsensitive) ||
                             employee.position.contains(needle, Qt::CaseInsensitive) ||
                             employee.dept.contains(needle, Qt::CaseInsensitive) ||
                             employee.tabNum.contains(needle, Qt::CaseInsensitive);
        if (matches)
            shown.append(employee);
    }
    // Names in the Russian alphabet's order (Ё beside Е), capitals and small letters alike.
    QCollator collator{QLocale(QLocale::Russian)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(shown.begin(), shown.end(),
                     [&collator](const HrEmployee &a, const HrEmployee &b) { return collator.compare(a.fio, b.fio) < 0; });
    return shown;
}

QString pickEmployeeSubtitle(const HrEmployee &employee)
{
    QStringList parts;
    if (!employee.tabNum.isEmpty())
        parts << u"Таб. № "_s + employee.tabNum;
    if (!employee.position.isEmpty())
        parts << employee.position;
    if (!employee.dept.isEmpty())
        parts << employee.dept;
    return parts.join(kSeparator);
}

QCoro::Task<std::optional<qint64>> pickEmployeeDialog(QWidget *screen, QList<HrEmployee> employees)
{
    QPointer<PickEmployeeDialog> dialog =
        new PickEmployeeDialog(screen ? screen->window() : nullptr, std::move(employees));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->chosen;
}
