/*
 * Builds the form for a new group and collects its name, description, picture and members;
 * creating the group is left to whoever reads result(). The chosen emails in m_chosen are the
 * truth about membership, and the list rows only display them. Clicks, keys and the select-all
 * button change m_chosen and then call refresh(), which redraws the count, the button text and the
 * rows; typing in the search field calls refresh() alone. submit() checks the input and fills
 * m_result before the dialog closes.
 */
#include "messenger/new_group_dialog.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/records/chat_list_api.h"
#include "core/records/people_apart.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_widgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxWidth = 460;
constexpr int kMaxHeight = 640;
constexpr int kCircle = 56;
// Rows carry the email because the shown name may be reworded to tell namesakes apart. Custom
// roles start at Qt::UserRole, so this cannot clash with Qt's own.
constexpr int kEmailRole = Qt::UserRole + 1;

QPixmap roundPicture(const QByteArray &bytes, int size)
{
    QPixmap source;
    source.loadFromData(bytes);
    QPixmap round(size, size);
    // A new QPixmap holds undefined pixels, and the corners outside the circle are never painted,
    // so they must be cleared first. Bytes that cannot be decoded return this transparent square.
    round.fill(Qt::transparent);
    if (source.isNull())
        return round;
    QPainter p(&round);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, size, size));
    p.setClipPath(clip);
    // Expanding fills the circle without distortion: the shorter side becomes size and the longer
    // one overflows evenly. A 400x200 picture at size 56 scales to 112x56 and is drawn at x = -28,
    // y = 0.
    const QPixmap scaled =
        source.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawPixmap((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return round;
}

} // namespace

NewGroupDialog::NewGroupDialog(const QList<Employee> &employees, QWidget *parent)
    : CardDialog(parent), m_employees(employees)
{
    setWindowTitle(u"Новая группа"_s);
    setMaximumSize(kMaxWidth, kMaxHeight);
    resize(kMaxWidth, kMaxHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto *title = new QLabel(u"Новая группа"_s, this);
    title->setFont(Theme::bodyFont(18, QFont::Bold));
    layout->addWidget(title);

    auto *top = new QHBoxLayout;
    m_picture = new QToolButton(this);
    m_picture->setFixedSize(kCircle, kCircle);
    m_picture->setIconSize(QSize(kCircle, kCircle));
    m_picture->setIcon(chatIcon(ChatIcon::addPhoto, Theme::kTextSecondary, 28));
    // The placeholder icon is smaller than the button; pickImage() raises the icon size to kCircle
    // so that a real picture fills it.
    m_picture->setIconSize(QSize(28, 28));
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setStyleSheet(u"QToolButton{background:%1;border:1px solid %2;border-radius:%3px;}"_s
                                 .arg(Theme::css(Theme::kBackground), Theme::css(Theme::kBorder))
                                 .arg(kCircle / 2));
    m_picture->setObjectName(u"picture"_s);
    connect(m_picture, &QToolButton::clicked, this, &NewGroupDialog::pickImage);
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(u"Название группы"_s);
    top->addWidget(m_picture);
    top->addWidget(m_name, 1);
    layout->addLayout(top);

    m_descr = new QPlainTextEdit(this);
    m_descr->setPlaceholderText(u"Описание (о чём эта группа) — необязательно"_s);
    m_descr->setFixedHeight(QFontMetrics(m_descr->font()).lineSpacing() * 2 + 16);
    layout->addWidget(m_descr);

    auto *membersRow = new QHBoxLayout;
    auto *members = new QLabel(u"Участники"_s, this);
    members->setFont(Theme::bodyFont(14, QFont::Bold));
    m_count = new QLabel(this);
    setTextColor(m_count, Theme::kAccent);
    m_all = accentTextButton(QString(), this);
    connect(m_all, &QPushButton::clicked, this, &NewGroupDialog::toggleAll);
    membersRow->addWidget(members);
    membersRow->addWidget(m_count);
    membersRow->addStretch();
    membersRow->addWidget(m_all);
    layout->addLayout(membersRow);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(u"Поиск по имени"_s);
    m_search->addAction(chatIcon(ChatIcon::search, Theme::kTextSecondary, 16), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &NewGroupDialog::refresh);
    layout->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setIconSize(QSize(19, 19));
    // Being chosen is shown by the row's icon, so Qt's own selection is off and cannot contradict
    // m_chosen.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    QList<ShownPerson> people;
    for (const Employee &employee : std::as_const(m_employees))
        people.append({employee.name, employee.email});
    const QStringList names = namesTellingApart(people);
    // Row i must stay employee i, because refresh() looks employees up by row number; sorting the
    // list or inserting other rows would put icons and filtering on the wrong people.
    for (qsizetype i = 0; i < m_employees.size(); ++i) {
        auto *item = new QListWidgetItem(names.at(i), m_list);
        item->setData(kEmailRole, m_employees.at(i).email);
    }
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { toggle(item->data(kEmailRole).toString()); });
    linkSearchKeys(m_search, m_list,
                   [this](const QModelIndex &index) { toggle(index.data(kEmailRole).toString()); });
    layout->addWidget(m_list, 1);

    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    setTextColor(m_error, Theme::kError);
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *create = new QPushButton(u"Создать группу"_s, this);
    create->setObjectName(u"create"_s);
    create->setDefault(true);
    create->setStyleSheet(u"QPushButton{background:%1;color:white;border-radius:6px;padding:8px 16px;}"_s.arg(
        Theme::css(Theme::kAccent)));
    connect(create, &QPushButton::clicked, this, &NewGroupDialog::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    layout->addLayout(buttons);
    refresh();
}

QString NewGroupDialog::errorText() const
{
    return m_error->text();
}

// Removing and choosing again moves a person to the end: with A, B, C chosen, toggling A twice
// gives B, C, A. Pass only emails of offered employees, since "all chosen" is decided by comparing
// counts.
void NewGroupDialog::toggle(const QString &email)
{
    if (!m_chosen.removeOne(email))
        m_chosen.append(email);
    refresh();
}

// Chooses every offered employee, also those the search hides; with all chosen it empties the choice.
void NewGroupDialog::toggleAll()
{
    // Has to be taken before the clear. With 3 of 5 chosen this is false and all 5 are added in
    // list order; the next press finds 5 of 5 and leaves none.
    const bool all = m_chosen.size() == m_employees.size();
    m_chosen.clear();
    if (!all)
        for (const Employee &employee : std::as_const(m_employees))
            m_chosen.append(employee.email);
    refresh();
}

void NewGroupDialog::refresh()
{
    m_count->setText(m_chosen.isEmpty() ? QString() : u"выбрано: %1"_s.arg(m_chosen.size()));
    m_all->setText(m_chosen.size() == m_employees.size() ? u"Снять всех"_s : u"Выбрать всех"_s);
    // The filter ignores case and looks for the text anywhere in the name or email. It is not
    // trimmed, so a typed space must match too. Hiding a row leaves its choice untouched.
    const QString needle = m_search->text().toLower();
    const QPixmap on = chatPixmap(ChatIcon::checked, Theme::kAccent, 19);
    const QPixmap off = chatPixmap(ChatIcon::unchecked, Theme::kTextSecondary, 19);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const Employee &employee = m_employees.at(i);
        item->setHidden(!needle.isEmpty() && !employee.name.toLower().contains(needle) &&
                        !employee.email.toLower().contains(needle));
        item->setIcon(m_chosen.contains(employee.email) ? on : off);
    }
}

// The picture fields change only after the file has been read within the limit, so cancelling or a
// failed read keeps the picture picked earlier.
void NewGroupDialog::pickImage()
{
    const QString path =
        FileDialogs::current().openFile(this, u"Картинка группы"_s, QString::fromUtf8(kGroupPictureFilter));
    if (path.isEmpty())
        return;
    const auto fail = [this](const QString &text) {
        m_error->setText(text);
        m_error->show();
    };
    const BoundedFile file = readFileWithin(path, ApiClient::kGroupPictureLimit);
    if (file.status == BoundedFile::Status::tooLarge) {
        fail(u"Картинка больше 8 МБ"_s);
        return;
    }
    if (file.status != BoundedFile::Status::ok) {
        fail(u"Не удалось прочитать файл"_s);
        return;
    }
    const QByteArray &bytes = file.bytes;
    m_imgBytes = bytes;
    // Only the bare file name is kept, so the user's folder path does not go into the result.
    m_imgName = QFileInfo(path).fileName();
    m_error->clear();
    m_error->hide();
    m_picture->setIcon(QIcon(roundPicture(bytes, kCircle)));
    m_picture->setIconSize(QSize(kCircle, kCircle));
}

void NewGroupDialog::submit()
{
    // Trimming makes a name of spaces count as empty. The name is checked before the members, so
    // one error is shown at a time, and the dialog stays open with its input.
    const QString title = m_name->text().trimmed();
    QString error;
    if (title.isEmpty())
        error = u"Укажите название группы"_s;
    else if (m_chosen.isEmpty())
        error = u"Выберите хотя бы одного участника"_s;
    if (!error.isEmpty()) {
        m_error->setText(error);
        m_error->show();
        return;
    }
    // Set before accept(), which ends the dialog and notifies listeners that may read result() at
    // once. The picture test asks whether one was picked, not whether it has bytes; without one
    // the name stays empty.
    m_result = NewGroup{title, m_descr->toPlainText().trimmed(), m_chosen, m_imgBytes,
                        m_imgBytes ? m_imgName : QString()};
    accept();
}
