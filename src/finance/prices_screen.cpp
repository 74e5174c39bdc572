/*
 * Shows the purchase prices of one section at a time and lets a user with the edit right change,
 * delete, export, import and sync them. A load fills m_items and m_read; render draws the tabs,
 * the hint and the missing-price line from them, then renderRows filters the items into the list.
 * Edits, deletes, imports and syncs go through act, and after success a silent load brings the
 * server's rows back. The handlers are coroutines that can outlive the screen, so each checks its
 * QPointer after a wait before touching members. Import and sync also run under fixed names, by
 * which the buttons follow them.
 */
#include "finance/prices_screen.h"

#include "core/ui/confirm_delete.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "finance/price_api.h"
#include "finance/price_dialogs.h"
#include "finance/price_rows.h"
#include "finance/price_template_files.h"
#include "shared/admin_controls.h"
#include "shared/line_icon.h"
#include "shared/task_list_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kImport = "cost.prices.import";
constexpr auto kSync = "cost.prices.sync";

// Any key other than "sheet" gets the fastener text.
QString hintOf(const QString &section)
{
    if (section == u"sheet")
        return u"Стадии ЛАЗЕР, ПЛАЗМА, ГДРБРЗВ. Материалы и толщины подтягиваются из тех.карт сами — "
               u"оператор "
               u"проставляет только цену ЗА КИЛОГРАММ, отдельно на каждую толщину: Ст20 16 мм и Ст20 20 мм — "
               u"это "
               u"две разные строки."_s;
    return u"Стадия МЕТИЗЫ. Наименования подтягиваются из тех.карт сами — оператор проставляет только цену "
           u"ЗА "
           u"ШТУКУ. Марки и толщины у метизов в тех.карте нет, позиция определяется наименованием целиком."_s;
}

QPixmap uploadPixmap(const QColor &color)
{
    return linePixmap(color, 18, [](QPainter &p) {
        p.drawLine(QPointF(12, 16), QPointF(12, 4));
        p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(12, 4), QPointF(17, 9)}));
        p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
    });
}

// A filled button takes the accent colour for both ground and border; the others are transparent
// with a plain border. The caller places the button in a layout, which gives it its parent.
QPushButton *actionButton(const QString &name, const QString &text, const QPixmap &icon, bool filled)
{
    auto *b = new QPushButton(QIcon(icon), text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setFixedHeight(34);
    const QString ground = filled ? Theme::css(Theme::kAccent) : u"transparent"_s;
    const QString border = filled ? Theme::css(Theme::kAccent) : Theme::css(Theme::kBorder);
    b->setStyleSheet(
        u"QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:0 14px;"
        u"font-weight:bold;} QPushButton:disabled{color:%4;}"_s.arg(ground, Theme::css(Theme::kText), border,
                                                                    Theme::css(Theme::kTextSecondary)));
    return b;
}

} // namespace

// Builds the widgets and draws them once, but asks the server for nothing: the first load waits
// for showEvent. The closing render touches the tabs, the hint, the missing-price line, the model
// and the content page, so it has to stay after all of them are made.
PricesScreen::PricesScreen(const QString &email, bool canEdit, QWidget *parent)
    : QWidget(parent), email(email), canEdit(canEdit)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Закупочные цены"_s, this));

    auto *page = new QWidget(this);
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(20, 12, 20, 12);
    box->setSpacing(10);
    layout->addWidget(page, 1);

    // One line as long as the window is wide enough; in a narrow one the actions move under the tabs, still
    // at the right end, and no caption is cut.
    auto *bar = new QWidget(page);
    auto *tabs = new FlowLayout(bar, 8);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->addWidget(_tab(u"sheet"_s, u"Листовой металл"_s));
    tabs->addWidget(_tab(u"fastener"_s, u"Метизы"_s));
    if (canEdit) {
        // The three buttons share one widget, so the flow layout moves them to the next line
        // together and can align them as a block.
        auto *actions = new QWidget(bar);
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        m_export = actionButton(u"export"_s, u"Выгрузить шаблон"_s,
                                listPixmap(ListIcon::download, Theme::kText, 18), false);
        m_import = actionButton(u"import"_s, u"Загрузить цены"_s, uploadPixmap(Theme::kText), false);
        m_sync = actionButton(u"sync"_s, u"Подтянуть из проектов"_s,
                              listPixmap(ListIcon::refresh, Theme::kText, 18), true);
        connect(m_export, &QPushButton::clicked, this, [this] { _exportTemplate(); });
        connect(m_import, &QPushButton::clicked, this, [this] { _importTemplate(); });
        connect(m_sync, &QPushButton::clicked, this, [this] { _sync(); });
        row->addWidget(m_export);
        row->addWidget(m_import);
        row->addWidget(m_sync);
        tabs->addWidget(actions);
        tabs->setAlignment(actions, Qt::AlignRight);
        // Redraws the buttons when an action under either name changes state, which also covers
        // one that this screen did not start.
        followNamed(this, {QString::fromLatin1(kImport), QString::fromLatin1(kSync)},
                    [this] { showActions(); });
        showActions();
    }
    box->addWidget(bar);

    m_hint = styledLabel(QString(), Theme::kTextSecondary, 12, false, page, u"hint"_s);
    m_hint->setWordWrap(true);
    box->addWidget(m_hint);

    m_missingLine = new QWidget(page);
    m_missingLine->setObjectName(u"missingLine"_s);
    auto *missing = new QHBoxLayout(m_missingLine);
    missing->setContentsMargins(0, 0, 0, 0);
    auto *mark = new QLabel(m_missingLine);
    mark->setPixmap(listPixmap(ListIcon::error, Theme::kAccent, 18));
    missing->addWidget(mark);
    m_missingText = styledLabel(QString(), Theme::kAccent, 13, false, m_missingLine, u"missingText"_s);
    m_missingText->setWordWrap(true);
    missing->addWidget(m_missingText, 1);
    m_missingButton = new QPushButton(m_missingLine);
    m_missingButton->setObjectName(u"onlyMissing"_s);
    m_missingButton->setFlat(true);
    m_missingButton->setCursor(Qt::PointingHandCursor);
    m_missingButton->setStyleSheet(
        u"QPushButton{color:%1;border:none;font-weight:bold;padding:4px 8px;}"_s.arg(
            Theme::css(Theme::kAccent)));
    // Needs the full render, since the button's own caption changes along with the rows.
    connect(m_missingButton, &QPushButton::clicked, this, [this] {
        m_onlyMissing = !m_onlyMissing;
        render();
    });
    missing->addWidget(m_missingButton);
    box->addWidget(m_missingLine);

    m_search = adminSearchInput(u"Поиск по материалу или толщине"_s, 0, page);
    m_search->setObjectName(u"search"_s);
    // Typing redraws the rows alone: the tabs, the hint and the missing count do not depend on the
    // query.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        renderRows();
    });
    box->addWidget(m_search);

    m_list = new QListView(page);
    m_list->setObjectName(u"rows"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list has no selection; clicks on a row are turned into the history, edit and delete
    // signals by the delegate.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The view measures one row and takes the others to be as high, so the delegate must keep one
    // height for all of them.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, the view gets mouse moves only while a button is held down.
    m_list->setMouseTracking(true);
    m_model = new PriceRowsModel(m_list);
    m_delegate = new PriceRowDelegate(m_section, canEdit, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    connect(m_delegate, &PriceRowDelegate::historyRequested, this,
            [this](const PriceItem &i) { _showHistory(i); });
    connect(m_delegate, &PriceRowDelegate::editRequested, this, [this](const PriceItem &i) { _edit(i); });
    connect(m_delegate, &PriceRowDelegate::deleteRequested, this, [this](const PriceItem &i) { _delete(i); });
    // A failed read is told on the empty list's line, in place of the list it could not show, with
    // «Повторить».
    m_content = new LoadStatePage(m_list,
                                  {.line = LoadStatePage::Line{.color = Theme::kTextSecondary},
                                   .sharedName = u"empty"_s,
                                   .retryText = u"Повторить"_s},
                                  page);
    connect(m_content, &LoadStatePage::retryRequested, this, [this] { _load(); });
    box->addWidget(m_content, 1);
    render();
}

// A show event comes each time the screen is shown again; m_started limits the automatic load to
// the first.
void PricesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        _load();
    }
}

// The key is kept as a property on the button, and render compares it with m_section to find the
// open tab. Each tab made here joins m_tabs, so render restyles it.
QWidget *PricesScreen::_tab(const QString &key, const QString &label)
{
    auto *tab = new QPushButton(label);
    tab->setObjectName(u"tab:"_s + key);
    tab->setProperty("section", key);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setAutoDefault(false);
    tab->setFixedHeight(34);
    connect(tab, &QPushButton::clicked, this, [this, key] { switchSection(key); });
    m_tabs.append(tab);
    return tab;
}

// Drops all that belonged to the old section before asking for the new one. m_section has to
// change first, because render and _load both read it.
void PricesScreen::switchSection(const QString &key)
{
    // A click on the open tab keeps the query, the filter and the rows as they are.
    if (key == m_section)
        return;
    m_section = key;
    m_delegate->setSection(key);
    m_query.clear();
    {
        // Clearing the field would emit textChanged and redraw the old section's rows halfway
        // through the switch. With the signal blocked, m_query has to be cleared by hand, as
        // above.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    m_onlyMissing = false;
    m_items.clear();
    // The new section counts as never read, so a failure of its first load is told in place of the
    // list and not as a failed refresh.
    m_read.forget();
    render();
    _load();
}

// Reads the open section and redraws. A silent load, used after a stored change, skips the redraw
// before the request, so the rows stay as they are until the answer comes.
QCoro::Task<> PricesScreen::_load(bool silent)
{
    const QString section = m_section;
    // The section alone cannot tell an old answer: going from sheet to fastener and back to sheet
    // leaves the first answer matching m_section again, and only its ticket shows that a later
    // load was started.
    const auto ticket = m_loads.take();
    m_read.asked();
    if (!silent)
        render();
    QPointer self(this);
    Api::Result<QList<PriceItem>> read = co_await ApiClient::priceList(section);
    // An answer for a section no longer open, or older than the latest load, would put one section's rows
    // under the other's tab.
    if (!self || section != m_section || !m_loads.isLatest(ticket))
        co_return;
    // A failure keeps what is shown and says the refresh failed; only a section never read says the list
    // could not be loaded.
    switch (m_read.noteRead(read)) {
    case ReadStatus::Stage::Shown:
        // The list is moved out of the answer, so read must not be used for its rows after this.
        m_items = std::move(*read);
        break;
    case ReadStatus::Stage::FailedRefresh:
        showRefreshFailed(this, m_read.failure().kind);
        break;
    // Nothing to store here: for a failed first read, the render below puts the failure in place
    // of the list.
    case ReadStatus::Stage::Reading:
    case ReadStatus::Stage::FailedFirst:
        break;
    }
    render();
}

// Redraws everything that depends on the section, the items or the filter, ending with the rows.
// It asks for nothing, so it may be called after any change of state.
void PricesScreen::render()
{
    for (QPushButton *tab : std::as_const(m_tabs)) {
        const bool open = tab->property("section").toString() == m_section;
        tab->setStyleSheet(
            u"QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:0 16px;"
            u"font-weight:%4;}"_s.arg(Theme::css(Theme::kSurface), Theme::css(Theme::kText),
                                      Theme::css(open ? Theme::kAccent : Theme::kBorder),
                                      open ? u"bold"_s : u"normal"_s));
        // The open tab does nothing when clicked, so it loses the hand cursor.
        tab->setCursor(open ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    m_hint->setText(hintOf(m_section));
    // Counted over the whole section, whatever the search or the filter shows, with a price of 0
    // or less taken as not set: 12 items of which 3 stand at 0 give "3 из 12".
    const auto missing =
        std::count_if(m_items.cbegin(), m_items.cend(), [](const PriceItem &i) { return i.price <= 0; });
    m_missingLine->setVisible(missing > 0);
    m_missingText->setText(u"Без цены: "_s + QString::number(missing) + u" из "_s +
                           QString::number(m_items.size()) +
                           u". Пока цена не проставлена, себестоимость по этому материалу не считается."_s);
    m_missingButton->setText(m_onlyMissing ? u"Показать все"_s : u"Только без цены"_s);
    renderRows();
}

void PricesScreen::renderRows()
{
    // While the first answer is awaited the model is left alone and only the loading state is
    // shown.
    if (m_read.stage() == ReadStatus::Stage::Reading) {
        m_content->showLoading();
        return;
    }
    // These are positions in m_items, not items: with only the second of three items unpriced, the
    // filter gives the single position 1. The model must therefore get them together with the same
    // list they were computed from.
    const QList<int> rows = priceVisible(m_items, m_onlyMissing, m_query);
    m_model->setRows(m_items, rows);
    // The order of the tests matters. A failed first read also leaves m_items empty, so it has to
    // be tested before the empty case, or the screen would claim that there are no materials.
    if (!rows.isEmpty())
        m_content->showContent();
    else if (m_read.stage() == ReadStatus::Stage::FailedFirst)
        m_content->showFailed(failedListText(m_read.failure().kind));
    else if (m_items.isEmpty())
        m_content->showEmpty(
            u"Материалов пока нет.\nОни появятся сами, когда загрузите проект с тех.картой,\nили "
            u"нажмите «Подтянуть из проектов»."_s);
    else
        m_content->showEmpty(u"Ничего не найдено."_s);
}

// An upload or a sync started from a screen closed since holds this one's buttons too, until it is over.
bool PricesScreen::importing() const
{
    // Covers both halves of an import: m_reading while the file is read here, then the named
    // action while the rows are uploaded.
    return m_reading || namedUnderWay({QString::fromLatin1(kImport)});
}

bool PricesScreen::syncing() const
{
    return namedUnderWay({QString::fromLatin1(kSync)});
}

// Sets the enabled state and the captions of the three buttons from the current state, so it can
// be called at any time and as often as needed.
void PricesScreen::showActions()
{
    // The buttons are made only for a user who can edit.
    if (!m_export)
        return;
    const bool out = namedUnderWay({QString::fromLatin1(kImport)});
    // Export waits for the whole import, the reading of the file included.
    m_export->setEnabled(!importing());
    showUnderWay(m_import, out, !m_reading);
    m_import->setText(importing() ? u"Обработка…"_s : u"Загрузить цены"_s);
    showUnderWay(m_sync, syncing());
    m_sync->setText(syncing() ? u"Подтягиваю…"_s : u"Подтянуть из проектов"_s);
}

// The flag and the buttons change together; setting m_reading alone would leave old captions on
// screen.
void PricesScreen::setReading(bool reading)
{
    m_reading = reading;
    showActions();
}

// Runs a change through the shared runAction with this screen as its owner. Messages go through a
// guarded pointer, so words that arrive after the screen is gone are dropped.
QCoro::Task<Api::Result<>> PricesScreen::act(Api::ActionKey key, ActionSend send, Api::DoneLook look)
{
    QPointer self(this);
    const ActionTold told = [self](const QString &words) {
        if (self)
            showMessage(self, words);
    };
    co_return co_await runAction(this, key, send, look, told);
}

// A refusal in the screen's own words; an action not done, or one that may have been stored, in the words
// every action uses.
void PricesScreen::sayFailed(const Api::Failure &failure, const QString &refused)
{
    // A refusal that only says the same action is already under way keeps its own words, since the
    // caller's text would wrongly say that the change had failed. A failure without words shows
    // nothing.
    if (failure.refused() && failure.code != QLatin1String(kActionUnderWayCode))
        showMessage(this, refused);
    else if (!failure.words.isEmpty())
        showMessage(this, failure.words);
}

// The item is taken by value: the signal hands over a reference, while the dialog and the request
// stay open across loads that may replace the rows.
QCoro::Task<> PricesScreen::_edit(PriceItem item)
{
    QPointer self(this);
    // Fixed before the dialog, so the price goes to the section the row came from even if the tab
    // changes meanwhile.
    const QString section = m_section;
    const std::optional<double> price = co_await askPrice(this, item, section);
    // Cancelling and a price of 0 or less both end here with nothing sent.
    if (!self || !price || *price <= 0)
        co_return;
    const QString actor = email;
    const QString material = item.material;
    const QString thickness = item.thickness;
    const double value = *price;
    // The key names the row and not the price, as in "sheet|Ст20|16", so two different prices for
    // one row share the same key.
    const Api::ActionKey key{u"cost.price.save"_s, u"%1|%2|%3"_s.arg(section, material, thickness)};
    const ActionSend send = [material, thickness, actor, section, value](Api::Flight &flight) {
        return ApiClient::priceSave(flight, material, thickness, actor, section, value);
    };
    const Api::DoneLook look = ApiClient::priceHeldLook(section, material, thickness, value);
    const Api::Result<> saved = co_await act(key, send, look);
    if (!self)
        co_return;
    if (!saved) {
        sayFailed(saved.error(), u"Не удалось сохранить."_s);
        co_return;
    }
    // The rows are read again and not patched here, so the list shows what the server holds.
    co_await _load(true);
}

// Asks first, then deletes by the row's id. The item is a copy, so it stays valid while the
// question is open.
QCoro::Task<> PricesScreen::_delete(PriceItem item)
{
    QPointer self(this);
    ConfirmDeleteOptions options;
    options.permanent = false;
    const bool yes =
        co_await confirmDelete(this, u"Удалить цену?"_s, priceDeleteText(item, m_section), options);
    if (!self || !yes)
        co_return;
    const QString actor = email;
    const qint64 id = item.id;
    const Api::ActionKey key{u"cost.price.delete"_s, QString::number(id)};
    const ActionSend send = [id, actor](Api::Flight &flight) {
        return ApiClient::priceDelete(flight, id, actor);
    };
    const Api::DoneLook look = ApiClient::priceGoneLook(m_section, id);
    const Api::Result<> deleted = co_await act(key, send, look);
    if (!self)
        co_return;
    if (!deleted) {
        sayFailed(deleted.error(), u"Не удалось удалить."_s);
        co_return;
    }
    co_await _load(true);
}

// Reads the history before opening the dialog. A failed read is passed on as an empty optional,
// which keeps it apart from a price that simply has no history.
QCoro::Task<> PricesScreen::_showHistory(PriceItem item)
{
    QPointer self(this);
    const QString section = m_section;
    Api::Result<QList<PriceHistoryItem>> read = co_await ApiClient::priceHistory(item.id);
    if (!self)
        co_return;
    std::optional<QList<PriceHistoryItem>> history;
    if (read)
        history = std::move(*read);
    co_await showPriceHistory(this, item, section, history);
}

// Asks the server to add the materials found in the projects, then reloads and tells how many
// pairs were new.
QCoro::Task<> PricesScreen::_sync()
{
    if (syncing())
        co_return;
    QPointer self(this);
    const QString actor = email;
    const Api::ActionKey key{QString::fromLatin1(kSync), actor};
    // act returns success or failure without a value, so the count leaves the send lambda through
    // this variable. The reference stays valid because the coroutine waits for act before it goes
    // on.
    std::optional<int> added;
    const ActionSend send = [this, actor, &added](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        showActions(); // the sync is out from here on
        const Api::Result<int> synced = co_await ApiClient::priceSync(flight, actor);
        if (synced)
            added = *synced;
        co_return synced.map([](int) {});
    };
    // No read tells the pairs a sync added from those already there.
    const Api::DoneLook none;
    const Api::Result<> synced = co_await act(key, send, none);
    if (!self)
        co_return;
    if (!synced || !added) {
        if (!synced && synced.error().answered())
            showMessage(this, u"Не удалось подтянуть. Нужно право «Закупочные цены»."_s);
        else if (!synced && !synced.error().words.isEmpty())
            showMessage(this, synced.error().words);
        co_return;
    }
    co_await _load(true);
    // The reload is one more wait in which the screen may have been closed, so the pointer is
    // checked again before the message.
    if (!self)
        co_return;
    showMessage(this, *added > 0 ? u"Добавлено новых пар: "_s + QString::number(*added) +
                                       u". Проставьте цену за килограмм."_s
                                 : u"Новых материалов нет — справочник уже полный."_s);
}

// Exports every row of the section, also those that the search or the filter hides at the moment.
void PricesScreen::_exportTemplate()
{
    if (importing())
        return;
    if (m_items.isEmpty()) {
        showMessage(this, u"Список пуст — выгружать нечего."_s);
        return;
    }
    const QString text = exportPriceTemplate(this, m_items, m_section);
    // An empty text means the user cancelled the dialog, which needs no message.
    if (!text.isEmpty())
        showMessage(this, text);
}

// Picks a file, reads it on a worker, uploads its rows and reloads. Each step starts only after
// the one before succeeded, and a cancelled dialog ends it without a word.
QCoro::Task<> PricesScreen::_importTemplate()
{
    if (importing())
        co_return;
    // The file is read by the columns of this section and uploaded to it, even if another tab is
    // opened while the worker is reading.
    const QString section = m_section;
    const QString path = pickPriceTemplatePath(this);
    if (path.isEmpty())
        co_return;
    // Set before the wait, so a second click during the reading stops at the importing check
    // above.
    setReading(true);
    // Read on a worker; a screen closed meanwhile drops what was read.
    QPointer self(this);
    const PickedTemplate picked = co_await readPriceTemplateInBackground(path, section);
    if (!self)
        co_return;
    // Cleared on failure too, or the buttons would stay blocked; during the upload the named
    // action holds them instead.
    setReading(false);
    if (!picked.failure.isEmpty()) {
        showMessage(this, picked.failure);
        co_return;
    }
    const QString actor = email;
    const QList<PriceImportItem> items = picked.rows.items;
    // The key joins the section and the file's path, so the same file loaded into the other
    // section is a different action.
    const Api::ActionKey key{QString::fromLatin1(kImport), section + u'|' + path};
    // Filled by the send lambda when the server's counts arrive, since act returns no value.
    std::optional<PriceImportCounts> counts;
    const ActionSend send = [this, items, actor, section,
                             &counts](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        showActions(); // the upload is out from here on
        const Api::Result<PriceImportCounts> read =
            co_await ApiClient::priceImport(flight, items, actor, section);
        if (read)
            counts = *read;
        co_return read.map([](const PriceImportCounts &) {});
    };
    const Api::DoneLook look = ApiClient::pricesImportedLook(section, items);
    const Api::Result<> loaded = co_await act(key, send, look);
    if (!self)
        co_return;
    if (!loaded) {
        if (loaded.error().answered())
            showMessage(this, u"Не удалось загрузить. Нужно право «Закупочные цены»."_s);
        else if (!loaded.error().words.isEmpty())
            showMessage(this, loaded.error().words);
        co_return;
    }
    // Reloads the section open now, which need not be the one the file was loaded into.
    co_await _load(true);
    if (!self)
        co_return;
    // The action can succeed without the counts having reached this coroutine; then only the
    // general words for a finished action are shown. The non-numeric count comes from reading the
    // file, not from the server.
    showMessage(this, counts ? PriceTemplate::resultNotice(*counts, picked.rows.nonNumeric)
                             : QString::fromUtf8(Api::kActionDone));
}
