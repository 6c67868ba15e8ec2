// A frame's menu bar from the menu resource table, and the item states addressed by command number.
#include "platform/qt/qt_internal.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace qtp {

void build_menu(Wnd* w, QMainWindow* frame, const char* menu_name) {
    const res::MenuResource* menu = res::find_menu(menu_name);
    if (!menu || !menu->entries) return;
    QMenuBar* bar = frame->menuBar();
    std::vector<QMenu*> open; // the popups being filled, innermost last
    HWND h = w->handle;
    for (size_t i = 0; i < menu->count; ++i) {
        const res::MenuEntry& e = menu->entries[i];
        switch (e.kind) {
        case res::MenuKind::Popup: {
            QString text = from_ansi(e.text);
            QMenu* m = open.empty() ? bar->addMenu(text) : open.back()->addMenu(text);
            if (e.state & (MF_GRAYED | MF_DISABLED)) m->menuAction()->setEnabled(false);
            open.push_back(m);
            break;
        }
        case res::MenuKind::EndPopup:
            if (!open.empty()) open.pop_back();
            break;
        case res::MenuKind::Separator:
            if (!open.empty()) open.back()->addSeparator();
            break;
        case res::MenuKind::Item: {
            QString text = from_ansi(e.text);
            QAction* a = open.empty() ? bar->addAction(text) : open.back()->addAction(text);
            uint16_t command = e.command;
            // An item shows a check mark only while it is checked; the program alone sets it.
            bool checked = (e.state & MF_CHECKED) != 0;
            a->setCheckable(checked);
            a->setChecked(checked);
            a->setEnabled(!(e.state & (MF_GRAYED | MF_DISABLED)));
            for (size_t k = 0; k < menu->shortcut_count; ++k)
                if (menu->shortcuts[k].command == command)
                    a->setShortcut(QKeySequence(QString::fromLatin1(menu->shortcuts[k].keys), QKeySequence::PortableText));
            w->menu_items[command] = a;
            w->menu_checked[command] = checked;
            QObject::connect(a, &QAction::triggered, a, [h, command, a] {
                // Qt toggled a checked item on the way: undo that.
                if (Wnd* win = find(h, Kind::Frame)) a->setChecked(win->menu_checked[command]);
                // Queued as the system queues menu commands: the menu has closed when it arrives.
                post(h, WM_COMMAND, command, 0);
            });
            break;
        }
        }
    }
}

} // namespace qtp

namespace user {

void check_menu_item(HWND hWnd, uint16_t command, uint16_t flags) {
    qtp::Wnd* w = qtp::find(hWnd, qtp::Kind::Frame);
    if (!w) return;
    auto it = w->menu_items.find(command);
    if (it == w->menu_items.end() || !it->second) return;
    bool checked = (flags & MF_CHECKED) != 0;
    w->menu_checked[command] = checked;
    it->second->setCheckable(checked);
    it->second->setChecked(checked);
}

void enable_menu_item(HWND hWnd, uint16_t command, uint16_t flags) {
    qtp::Wnd* w = qtp::find(hWnd, qtp::Kind::Frame);
    if (!w) return;
    auto it = w->menu_items.find(command);
    if (it == w->menu_items.end() || !it->second) return;
    it->second->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
}

MenuItemState menu_item_state(HWND hWnd, uint16_t command) {
    MenuItemState s;
    qtp::Wnd* w = qtp::find(hWnd, qtp::Kind::Frame);
    if (!w) return s;
    auto it = w->menu_items.find(command);
    if (it == w->menu_items.end() || !it->second) return s;
    s.found = true;
    s.checked = w->menu_checked[command];
    s.grayed = !it->second->isEnabled();
    return s;
}

} // namespace user
