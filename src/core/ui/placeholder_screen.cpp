/*
 * Builds a full screen from a title bar and one centred, greyed note.
 */
#include "core/ui/placeholder_screen.h"

#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kNote = "Раздел появится в одной из следующих версий.";
} // namespace

PlaceholderScreen::PlaceholderScreen(const QString &title, QWidget *parent) : QWidget(parent)
{
    // A child widget paints no background of its own by default, so whatever lies behind would
    // show through.
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScreenTitleBar(title, this));

    auto *note = new QLabel(QString::fromUtf8(kNote), this);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::kTextSecondary)));
    // The stretch gives the note all the height left under the title bar.
    layout->addWidget(note, 1);
}
