#include "production/prod_task_card.h"

#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/tinted_pill.h"
#include "production/prod_outline.h"
#include "production/prod_part_table.h"
#include "production/prod_stages.h"
#include "production/prod_widgets.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The header: a tap outside its buttons folds or unfolds the card.
class CardHeader : public QWidget
{
public:
    // The mouse and the keys run the same function, and both check it first, so a header without
    // one does nothing.
    CardHeader(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        tapKeys(this, [this] {
            if (m_onTap)
                m_onTap();
        });
    }

protected:
    // The buttons in the header take their own clicks. The labels do not handle theirs, so a click
    // on the number or the title is passed up and folds the card as well.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// An empty tip sets no tooltip, and an empty function leaves a button that does nothing. The
// button is the context object, so the connection goes when it does.
ProdActionBtn *actionButton(ProdIcon icon, const QString &label, bool filled, const QString &tip,
                            std::function<void()> onTap, QWidget *parent)
{
    auto *button = new ProdActionBtn(icon, label, filled, parent);
    if (!tip.isEmpty())
        button->setToolTip(plainToolTip(tip));
    QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return button;
}

// Unlike actionButton(), this hands onTap straight to connect() without a check, and calling an
// empty std::function throws. Callers must pass one that is set, as buildHeader() does by testing
// onDelete first.
QToolButton *iconButton(ProdIcon icon, const QColor &color, const QString &tip, std::function<void()> onTap,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(prodIcon(icon, color, 18));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(plainToolTip(tip));
    QObject::connect(button, &QToolButton::clicked, button, std::move(onTap));
    return button;
}

constexpr int kMarginTop = 10;
constexpr int kMarginBottomOpen = 12;
constexpr int kSpacing = 8;
constexpr int kGroupTop = 4;
constexpr int kGroupSpacing = 6;

// The header without and with the machine line.
ProdLearnedHeight headerHeight[2] = {ProdLearnedHeight(34), ProdLearnedHeight(48)};
// The numbers are starting values, used until a built card has something to measure. Being
// file-wide, they serve all cards at once.
ProdLearnedHeight steelWarnHeight(30);
ProdLearnedHeight groupTitleHeight(28);
ProdLearnedHeight groupWarnHeight(24);

// A code not listed here gives an empty word, and buildHeader() then leaves the chip out.
QString subareaWord(const QString &subarea)
{
    if (subarea == "hydro"_L1)
        return u"ГИДРА"_s;
    if (subarea == "mech"_L1)
        return u"МЕХ"_s;
    if (subarea == "obshiy"_L1)
        return u"ОБЩИЙ"_s;
    return {};
}

} // namespace

// Parts ordered together share one request, so each request is listed once, in the order of its
// first part: parts with the tasks 12, 15 and 12 give 12 and 15. Parts not in supply, or without a
// task id above zero, are skipped.
QList<ProdSupplyRef> prodSupplyRefs(const ProdTaskBlock &block)
{
    QList<ProdSupplyRef> refs;
    for (const ProdItem &item : block.items) {
        if (!item.inSupply() || item.supplyTaskId <= 0)
            continue;
        const bool known = std::any_of(refs.cbegin(), refs.cend(), [&item](const ProdSupplyRef &ref) {
            return ref.id == item.supplyTaskId;
        });
        if (!known)
            refs << ProdSupplyRef{item.supplyTaskId, item.supplyNum};
    }
    return refs;
}

// The block's own stage comes first and the task's stage is used only when that is empty. In a
// flow of three stages the middle one gives 1; a key the flow does not have gives -1, for which
// buildStageSection() shows no stage buttons.
int prodBlockStageIx(const ProdTaskBlock &block, const QList<ProdStage> &flow)
{
    const QString key = block.stageKey.isEmpty() ? block.task.stage : block.stageKey;
    for (int i = 0; i < flow.size(); ++i)
        if (flow[i].key == key)
            return i;
    return -1;
}

ProdTaskCard::ProdTaskCard(ProdTaskBlock block, ProdCardInputs inputs, bool deferBody, QWidget *parent)
    : ProdLazyCard(parent), m_block(std::move(block)), m_in(std::move(inputs))
{
    setObjectName(u"taskCard"_s);
    // A folded card has no body to build, so ensureBody() stops after the frame for it.
    m_bodyPending = m_in.expanded;
    m_machineLine = !prodNumParts(m_block.task.projectNum).machine.isEmpty();
    if (!deferBody) {
        buildFrame();
        ensureBody();
        return;
    }
    m_standIn = true;
    m_steelWarn = !m_in.isMech && m_block.mixedSteel();
    if (m_in.expanded)
        for (const ProdGroup &group : std::as_const(m_block.groups)) {
            m_groupTitles += group.title.isEmpty() ? 0 : 1;
            m_groupWarns += !m_in.isMech && group.mixedSteel() ? 1 : 0;
            m_tablesHeight += ProdPartTable::plainHeight(int(group.items.size()));
        }
}

void ProdTaskCard::buildFrame()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, kMarginTop, 14, m_in.expanded ? kMarginBottomOpen : kMarginTop);
    column->setSpacing(kSpacing);
    QWidget *header = buildHeader();
    // Only the header of a closed block is faded; the groups below keep their full colours. The
    // header takes ownership of the effect.
    if (m_block.closed) {
        auto *dim = new QGraphicsOpacityEffect(header);
        dim->setOpacity(0.45);
        header->setGraphicsEffect(dim);
    }
    column->addWidget(header);
    // Kept apart for headers with and without the machine line, since the extra line makes them
    // differ in height.
    headerHeight[m_machineLine ? 1 : 0].learnFrom(header);
    if (m_block.mixedSteel() && !m_in.isMech) {
        QWidget *warn = prodSteelWarn(m_block.materials(), false, this);
        column->addWidget(warn);
        steelWarnHeight.learnFrom(warn);
    }
}

// Can be called again at any time: each flag is cleared before its part is built, so nothing is
// added twice. The frame has to come first, because it creates the layout the groups are added to.
void ProdTaskCard::ensureBody()
{
    if (m_standIn) {
        m_standIn = false;
        buildFrame();
    }
    if (!m_bodyPending)
        return;
    m_bodyPending = false;
    for (const ProdGroup &group : std::as_const(m_block.groups))
        layout()->addWidget(buildGroup(group));
}

// Gives -1 once the frame is built, as there is nothing left to estimate. With the starting values
// a folded card without a machine line takes 10 + 10 + 34 = 54. An unfolded one with that line and
// one titled group takes 10 + 12 + 48, then 8 + 4 for the group and 28 + 6 for its title, 116 in
// all, plus the table.
int ProdTaskCard::placeholderHeight(int) const
{
    if (!m_standIn)
        return -1;
    int height = kMarginTop + (m_in.expanded ? kMarginBottomOpen : kMarginTop) +
                 headerHeight[m_machineLine ? 1 : 0].get();
    if (m_steelWarn)
        height += kSpacing + steelWarnHeight.get();
    if (m_in.expanded)
        height += int(m_block.groups.size()) * (kSpacing + kGroupTop) +
                  m_groupTitles * (groupTitleHeight.get() + kGroupSpacing) +
                  m_groupWarns * (groupWarnHeight.get() + kGroupSpacing) + m_tablesHeight;
    return height;
}

// Empty for a folded card and for one whose body is not built yet.
QList<ProdPartTable *> ProdTaskCard::tables() const
{
    return findChildren<ProdPartTable *>();
}

// Only repaints the tables and rebuilds nothing, so it is cheap to call on each change of the
// selection.
void ProdTaskCard::refreshSelection()
{
    for (ProdPartTable *table : tables())
        table->update();
}

void ProdTaskCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = m_in.expanded ? Theme::kAccent : Theme::kBorder;
    // Closed wins over unfolded: such a card gets the pale border even while it is open.
    if (m_block.closed) {
        border = Theme::kBorder;
        border.setAlphaF(0.5);
    }
    // The half pixel on each side keeps the border's line inside the widget; drawn right on the
    // edge, half of it would be cut off.
    Theme::paintCard(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, border);
}

// Fills the row from left to right: marker, number, flags, titles, then the buttons. Only the
// titles stretch, so the buttons stay at the right edge.
QWidget *ProdTaskCard::buildHeader()
{
    const ProdTask &task = m_block.task;
    auto *header = new CardHeader(m_in.onToggle, this);
    header->setObjectName(u"header"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *marker = new QLabel(header);
    marker->setPixmap(
        prodIcon(m_in.expanded ? ProdIcon::ChevronDown : ProdIcon::ChevronRight, Theme::kAccent, 18));
    row->addWidget(marker);

    auto *badge = new ProdTagLabel(u"№ "_s + QString::number(task.quilmoNum),
                                   {Qt::transparent, Theme::kAccent, 6, 0}, header);
    badge->setObjectName(u"number"_s);
    badge->setFont(Theme::bodyFont(12, QFont::Bold));
    setTextColor(badge, Qt::white);
    row->addWidget(badge);

    if (m_block.closed)
        row->addWidget(
            prodMechFlag(ProdIcon::Check, u"ОТРАБОТАН"_s,
                         u"Блок закрыт: участок сдал, комплектация приняла, всё заказанное в снабжении "
                         u"получено"_s,
                         Theme::kSuccess, header));
    // With 3 parts here out of 5 in the block the chip reads "ЧАСТЬ · 3 из 5".
    if (m_block.partial) {
        QWidget *chip = tintedPill(u"ЧАСТЬ · %1 из %2"_s.arg(m_block.items.size()).arg(m_block.total),
                                   Theme::kAmber, 11, {}, header);
        chip->setProperty("prodRole", u"partial"_s);
        chip->setToolTip(
            plainToolTip(u"Часть блока. Остальные позиции этой задачи сейчас на других этапах — они "
                         u"вернутся в одну карточку, когда сойдутся здесь"_s));
        row->addWidget(chip);
    }

    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    const ProdNumParts num = prodNumParts(task.projectNum);
    // The same test that sets m_machineLine in the constructor; the two must agree, or the
    // header's height is learned into the wrong slot.
    if (!num.machine.isEmpty()) {
        QString text = u"СТАНОК "_s + num.machine;
        if (!num.node.isEmpty())
            text += u"   ·   УЗЕЛ "_s + task.projectNum;
        QLabel *machine = styledLabel(text, Theme::kTextSecondary, 10, true, header, u"machine"_s);
        QFont font = machine->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        machine->setFont(font);
        titles->addWidget(machine);
    }
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // The buttons keep their room; a title longer than what is left takes another line, so that a project's
    // number in it is read whole.
    QLabel *title = plainLabel(task.displayTitle(), header);
    title->setObjectName(u"title"_s);
    title->setFont(Theme::captionFont(16, QFont::DemiBold));
    title->setWordWrap(true);
    setTextColor(title, Theme::kText);
    title->setMinimumWidth(60);
    titleRow->addWidget(title, 1);
    const QString sub = subareaWord(task.subarea);
    if (!sub.isEmpty()) {
        QWidget *chip = tintedPill(sub, Theme::kTextSecondary, 10, {}, header);
        chip->setProperty("prodRole", u"subarea"_s);
        titleRow->addWidget(chip);
    }
    titles->addLayout(titleRow);
    row->addLayout(titles, 1);

    if (m_in.onChat) {
        const bool none = task.chatCount < 1;
        row->addWidget(
            actionButton(ProdIcon::Forum,
                         none ? u"ОБСУЖДЕНИЕ"_s : u"ОБСУЖДЕНИЕ · "_s + QString::number(task.chatCount), false,
                         none ? u"Обсуждение блока: переписка и файлы"_s
                              : u"Обсуждение блока — сообщений "_s + QString::number(task.chatCount),
                         m_in.onChat, header));
    }
    row->addWidget(
        actionButton(ProdIcon::Print, u"ПЕЧАТЬ"_s, false,
                     u"Распечатать реестр деталей блока: номер, наименование, количество и эскиз"_s,
                     m_in.onPrint, header));
    // The null argument stands for the whole block; the buttons in buildGroup() pass their group
    // instead. Without a single drawing there is no button.
    if (m_in.showDxf && m_block.withDxf() > 0)
        row->addWidget(actionButton(
            ProdIcon::Download, u"ВСЕ DXF"_s, false, {}, [this] { m_in.onDownloadDxf(nullptr); }, header));
    if (m_in.showPdf && m_block.withPdf() > 0)
        row->addWidget(actionButton(
            ProdIcon::Pdf, u"ВСЕ PDF"_s, false, {}, [this] { m_in.onDownloadPdf(nullptr); }, header));
    if (m_in.onDelete)
        row->addWidget(iconButton(ProdIcon::Bin, Theme::kTextSecondary, u"Удалить проект со всех участков"_s,
                                  m_in.onDelete, header));
    // May return null, in which case the row simply ends with the buttons.
    if (QWidget *section = buildStageSection(header))
        row->addWidget(section);
    return header;
}

// The cases are tried in order. A block wholly in supply shows its requests and no stage buttons;
// a closed block or one with an unknown stage gets no section; the rest can be moved along the
// flow.
QWidget *ProdTaskCard::buildStageSection(QWidget *parent)
{
    const ProdTask &task = m_block.task;
    auto *box = new QWidget(parent);
    box->setObjectName(u"stageSection"_s);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (m_block.allSupply) {
        row->addWidget(
            prodMechFlag(ProdIcon::Cart, u"ЖДЁМ СНАБЖЕНИЕ"_s,
                         u"Позиции заказаны в отделе снабжения. Они станут готовыми сами, когда поставку "
                         u"закроют на 100% — участок их не режет"_s,
                         Theme::kAmber, box));
        for (const ProdSupplyRef &ref : prodSupplyRefs(m_block)) {
            const QString num = QString::number(ref.num);
            // The id is copied into the lambda, since ref belongs to a temporary list that is gone
            // when the button is pressed.
            row->addWidget(actionButton(
                ProdIcon::Cart, u"ЗАЯВКА № "_s + num, false,
                u"Открыть заявку № "_s + num + u" в снабжении: статус, суммы, поставщик, обсуждение"_s,
                [this, id = ref.id] { m_in.onSupplyTask(id); }, box));
        }
        return box;
    }
    const int ix = prodBlockStageIx(m_block, m_in.flow);
    // The box is already a child of the header, so returning null alone would leave an empty
    // widget behind in it.
    if (m_block.closed || ix < 0) {
        delete box;
        return nullptr;
    }
    // In a flow of three, the middle stage offers both ways: back to the first and on to the
    // third. The first has no way back, and the last has the handover instead of a next stage.
    if (ix > 0)
        row->addWidget(iconButton(
            ProdIcon::Undo, Theme::kTextSecondary, u"Вернуть на «"_s + m_in.flow[ix - 1].label + u"»"_s,
            [this] { m_in.onMove(-1); }, box));
    if (ix + 1 < m_in.flow.size()) {
        row->addWidget(actionButton(
            ProdIcon::Arrow, m_in.flow[ix + 1].action, true, {}, [this] { m_in.onMove(+1); }, box));
    } else if (m_in.onKompl) {
        // The handover's own state is asked before partial, so a block already sent or accepted
        // shows that and not the wait for its other parts.
        if (task.komplState == "sent"_L1) {
            row->addWidget(prodMechFlag(ProdIcon::Truck, u"НА КОМПЛЕКТАЦИИ"_s,
                                        u"Задача передана, ждёт приёмки во внутренних поставках"_s,
                                        Theme::kAmber, box));
        } else if (task.komplState == "accepted"_L1) {
            row->addWidget(prodMechFlag(ProdIcon::Check, u"ПРИНЯТО"_s,
                                        u"Комплектация приняла детали и разослала их по участкам"_s,
                                        Theme::kSuccess, box));
        } else if (m_block.partial) {
            // The parts still missing here: 5 in the block and 3 on this card leave 2.
            const QString n = QString::number(m_block.total - m_block.items.size());
            row->addWidget(
                prodMechFlag(ProdIcon::Hourglass, u"ЖДЁМ ОСТАЛЬНЫЕ · "_s + n,
                             u"Блок передаётся на комплектацию ЦЕЛИКОМ. Ещё не в «Готовности» позиций: "_s +
                                 n + u" — часть режется, часть может ждать поставку из снабжения."_s,
                             Theme::kAmber, box));
        } else {
            row->addWidget(actionButton(ProdIcon::Truck, u"НА КОМПЛЕКТАЦИЮ"_s, false, {}, m_in.onKompl, box));
        }
    }
    return box;
}

// The download buttons sit in the title line, so a group without a title has neither; its parts
// are still covered by the block's buttons in the header.
QWidget *ProdTaskCard::buildGroup(const ProdGroup &group)
{
    auto *card = new QWidget(this);
    card->setObjectName(u"group_"_s + group.key);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, kGroupTop, 0, 0);
    column->setSpacing(kGroupSpacing);
    if (!group.title.isEmpty()) {
        auto *line = new QHBoxLayout;
        QLabel *title = styledLabel(group.title, Theme::kText, 15, true, card, u"groupTitle"_s);
        QFont font = Theme::captionFont(15, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
        title->setFont(font);
        line->addWidget(title);
        line->addStretch(1);
        // The buttons outlive this call, so they hold a pointer into the card's own
        // m_block.groups. That list must not be changed while the card exists, or the pointer
        // would dangle.
        const ProdGroup *groupPtr = nullptr;
        for (const ProdGroup &g : std::as_const(m_block.groups))
            if (g.key == group.key)
                groupPtr = &g;
        if (m_in.showDxf && group.withDxf() > 0)
            line->addWidget(actionButton(
                ProdIcon::Download, u"СКАЧАТЬ DXF"_s, false, {},
                [this, groupPtr] { m_in.onDownloadDxf(groupPtr); }, card));
        if (m_in.showPdf && group.withPdf() > 0)
            line->addWidget(actionButton(
                ProdIcon::Pdf, u"СКАЧАТЬ PDF"_s, false, {},
                [this, groupPtr] { m_in.onDownloadPdf(groupPtr); }, card));
        column->addLayout(line);
        groupTitleHeight.learnFrom(line);
    }
    if (group.mixedSteel() && !m_in.isMech) {
        QWidget *warn = prodSteelWarn(group.materials(), true, card);
        column->addWidget(warn);
        groupWarnHeight.learnFrom(warn);
    }
    ProdPartTable::Config config;
    config.showDxf = m_in.showDxf;
    config.showPdf = m_in.showPdf;
    config.isMech = m_in.isMech;
    config.stages = m_in.stages;
    config.area = m_in.area;
    config.selected = m_in.selected;
    config.onDone = m_in.onDone;
    config.onPick = m_in.onPick;
    config.onDxf = m_in.onDxf;
    config.onPdf = m_in.onPdf;
    // Made a child of the group's widget, and so a descendant of the card, which is how tables()
    // finds it.
    column->addWidget(new ProdPartTable(group.items.toList(), config, card));
    return card;
}
