#include "platform/window.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace Platform {

void makeFixedToolWindow(QWidget *window, CloseBox closeBox)
{
    Qt::WindowFlags flags = window->windowFlags() & Qt::WindowType_Mask;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox == CloseBox::Shown)
        flags |= Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setFixedSize(window->size());
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // Until a window is first shown, its frame is unknown; the frame of the visible window that
    // owns it is the nearest guess.
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!window->windowHandle() && owner && owner->isVisible()) {
        const QRect ownerFrame = owner->frameGeometry();
        const QRect ownerClient = owner->geometry();
        frame = window->geometry().marginsAdded(QMargins(ownerClient.left() - ownerFrame.left(),
            ownerClient.top() - ownerFrame.top(), ownerFrame.right() - ownerClient.right(),
            ownerFrame.bottom() - ownerClient.bottom()));
    }
    frame.moveCenter(screen->availableGeometry().center());
    // A window's position is that of its frame.
    window->move(frame.topLeft());
}

bool isCovered(const QWidget *control)
{
    const QWidget *window = control->window();
    QRect area = control->rect();
    for (const QWidget *w = control; w != window && w->parentWidget(); w = w->parentWidget()) {
        area.translate(w->pos());
        const QObjectList &siblings = w->parentWidget()->children();
        // Children are stacked in the order of this list: the later ones lie above.
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto *panel = qobject_cast<const QWidget *>(siblings[i]);
            if (panel && !panel->isWindow() && panel->autoFillBackground()
                && panel->isVisibleTo(window) && panel->geometry().contains(area))
                return true;
        }
    }
    return false;
}

} // namespace Platform
