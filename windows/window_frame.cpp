/*
 * Builds forms from their stored layouts. It converts twips to pixels and sets up a fixed-size
 * frame whose client area the other helpers fill with option buttons and pictures. It places the
 * window so the client area lands at the stored point. Menu items and option buttons with a valid
 * target ask their window for navigation. The last helpers order what was added: pictures under
 * the other controls, overlapped option circles uncovered, and the tab chain with its first focus.
 */
#include "window_frame.h"

#include "form_window.h"
#include "logging.h"
#include "menu_keys.h"
#include "option_button.h"
#include "picture_control.h"
#include "resources/layouts/text.h"
#include "resources/pictures/picture_files.h"
#include "shared_pictures.h"

#include <QAction>
#include <QButtonGroup>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace windows {

int toPixels(int twips)
{
    // Rounded to the nearest pixel, with halves away from zero.
    return static_cast<int>(std::lround(static_cast<double>(twips) / layout::kTwipsPerPixel));
}

QRect toPixels(const layout::Rect &rect)
{
    // Each value is rounded alone, so the right edge can be a pixel off from the rounded left edge
    // plus the stored right.
    return {toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height)};
}

QWidget *setUpFrame(QMainWindow *window, const QString &caption, int clientWidth, int clientHeight)
{
    // Window managers pick a title's direction from its first strong letter,
    // which is Arabic; a left-to-right mark keeps the stored direction, so
    // leading blanks push the text right as they should.
    window->setWindowTitle(QChar(kLeftToRightMark) + caption);
    // Leaving out the maximise button and resize hints, together with the fixed size below, keeps
    // the frame at its stored size.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    auto *client = new QWidget(window);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(toPixels(clientWidth), toPixels(clientHeight));
    window->setCentralWidget(client);
    // The frame follows the client area and the menu bar; the user cannot resize it.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    return client;
}

void placeClientArea(QMainWindow *window, const layout::Point &position)
{
    // The window is sized to its contents first, so size() below includes the menu bar.
    window->adjustSize();
    // The height comes from the menu bar's size hint; a window without a menu bar uses zero.
    const int menuHeight = window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0;
    // A top-level geometry excludes the frame, and the menu bar lies above the client area.
    window->setGeometry(
        QRect(QPoint(toPixels(position.x), toPixels(position.y) - menuHeight), window->size()));
}

void useTextWindowBackground(QWidget *client)
{
    // The button face is read before the client's palette changes, so option buttons keep the old
    // window colour while the client area takes the text background.
    const QColor buttonFace = client->palette().color(QPalette::Window);
    QPalette background = client->palette();
    background.setColor(QPalette::Window, client->palette().color(QPalette::Base));
    client->setPalette(background);
    client->setAutoFillBackground(true);
    for (QRadioButton *button : client->findChildren<QRadioButton *>()) {
        QPalette face = button->palette();
        face.setColor(QPalette::Window, buttonFace);
        button->setPalette(face);
    }
}

void buildMenuBar(FormWindow *window, std::span<const layout::MenuEntry> entries)
{
    if (entries.empty())
        return;
    QMenuBar *bar = window->menuBar();
    QMenu *dropDown = nullptr;
    for (const layout::MenuEntry &entry : entries) {
        const QString name = layout::toQString(entry.name);
        const QString caption = layout::toQString(entry.caption);
        // A top-level entry opens a drop-down only when the next entry is deeper, and the last
        // entry never does. For File(0), Open(1), Help(0), File becomes a drop-down and Help an
        // action on the bar.
        const bool opensDropDown =
            entry.depth == 0 && &entry != &entries.back() && (&entry + 1)->depth > 0;
        QAction *item = nullptr;
        if (entry.depth == 0 && opensDropDown) {
            dropDown = bar->addMenu(caption);
            dropDown->setObjectName(name);
        } else if (entry.depth == 0) {
            // A plain top-level item ends the open drop-down, so deeper entries after it are only
            // warned about.
            dropDown = nullptr;
            item = bar->addAction(caption);
        } else if (!dropDown) {
            qCWarning(lcWindows) << "menu item without a drop-down:" << name;
        } else if (entry.caption == layout::kSeparator) {
            dropDown->addSeparator()->setObjectName(name);
        } else {
            item = dropDown->addAction(caption);
        }
        if (!item)
            continue;
        item->setObjectName(name);
        // Only a valid target is connected; an item without one does nothing when triggered.
        if (const layout::WindowId target = entry.target; target.isValid()) {
            QObject::connect(item, &QAction::triggered, window,
                             [window, target] { window->requestNavigation(target); });
        }
    }
    addMenuKeys(window, bar);
}

QRadioButton *addOptionButton(FormWindow *window, QWidget *client, QButtonGroup *group,
                              const layout::Control &control)
{
    auto *button = new OptionButton(layout::toQString(control.caption), client);
    button->setObjectName(layout::toQString(control.name));
    button->setGeometry(toPixels(control.geometry));
    // An option button is a button: its whole box has the button face,
    // over whatever picture lies beneath it.
    button->setAutoFillBackground(true);
    // The group makes the window's option buttons exclusive with each other.
    group->addButton(button);
    if (const layout::WindowId target = control.target; target.isValid()) {
        QObject::connect(button, &QAbstractButton::clicked, window,
                         [window, target] { window->requestNavigation(target); });
    }
    return button;
}

PictureControl *addPicture(QWidget *client, const layout::Control &control)
{
    const QString name = layout::toQString(control.name);
    if (!control.picture)
        qCWarning(lcWindows) << "picture control without an image:" << name;
    const layout::Picture *source = control.picture;
    // Without an image the control has zero size, and its loader gives a null pixmap.
    const QSize size = source ? QSize(source->width, source->height) : QSize(0, 0);
    auto *picture = new PictureControl(
        [source] { return source ? sharedPixmap(*source) : QPixmap(); }, size, client);
    picture->setObjectName(name);
    // The stored width and height are the image's own; only the place is read.
    picture->move(toPixels(control.geometry.left), toPixels(control.geometry.top));
    if (!control.tooltip.empty())
        picture->setToolTip(layout::toQString(control.tooltip));
    if (!control.spokenName.empty())
        picture->setSpokenName(layout::toQString(control.spokenName));
    // A negative tab index means the picture opens nothing and takes no focus.
    picture->setActivatable(control.tabIndex >= 0);
    return picture;
}

void applyWindowIcon(QWidget *window)
{
    window->setWindowIcon(layout::loadIcon(layout::kWindowIcon));
}

void stackTopmostFirst(std::vector<QWidget *> controls)
{
    // Pictures move to the end, keeping their order. Raising from the back then puts the first
    // listed control on top and all pictures beneath the rest. [picA, button, picB] becomes
    // [button, picA, picB], and the raises give button over picA over picB.
    std::stable_partition(controls.begin(), controls.end(), [](QWidget *control) {
        return !qobject_cast<PictureControl *>(control);
    });
    // raise() puts a widget on top, so raise from the bottom up.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        (*it)->raise();
}

void uncoverOptionCircles(QWidget *client)
{
    // Only the client's own option buttons; buttons nested deeper are left alone.
    const QList<QRadioButton *> buttons =
        client->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (QRadioButton *button : buttons) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The indicator's rectangle, moved from the button's coordinates into the client's.
        const QRect circle = button->style()
                                 ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
                                 .translated(button->pos());
        for (QRadioButton *other : buttons) {
            // children() lists siblings from the bottom of the stack up.
            const bool above =
                client->children().indexOf(other) > client->children().indexOf(button);
            // A button stacked higher that covers this button's circle is put beneath it, so the
            // circle stays visible.
            if (other != button && above && other->geometry().intersects(circle))
                other->stackUnder(button);
        }
    }
}

void applyTabOrder(std::vector<std::pair<int, QWidget *>> controls)
{
    // Controls with a negative index take no part in the tab chain.
    std::erase_if(controls, [](const auto &c) { return c.first < 0; });
    std::sort(controls.begin(), controls.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each control's Tab leads to the one with the next higher index.
    for (std::size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1].second, controls[i].second);
    // The window opens with the focus on its first control; set now, it
    // takes effect when the window is first shown.
    if (!controls.empty())
        controls.front().second->setFocus(Qt::OtherFocusReason);
}

} // namespace windows
