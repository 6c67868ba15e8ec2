// Headless modal dialogs built from the templates, their controls, message boxes, and the
// scripted user that answers them.
#include "platform/core/controls.h"
#include "platform/headless/state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace headless {
namespace {

// Goes in the high word of the WM_COMMAND lParam, above the control's handle, when press() reports
// a click.
constexpr uint16_t BN_CLICKED = 0;
// Dialog units of the dialog font (8 pt sans serif): 7 x 13 pixel base units.
constexpr int kBaseX = 7, kBaseY = 13;
// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. The division truncates: 50 units give 350 / 4 = 87 pixels across and 650 / 8 = 81 down.
int16_t dlu_x(int v) { return int16_t(v * kBaseX / 4); }
int16_t dlu_y(int v) { return int16_t(v * kBaseY / 8); }

// end_dialog only marks a dialog as ended, so a window that can still be found may no longer be
// open; both have to be checked.
bool is_open(HWND h) {
    Window* w = find(h);
    return w && w->dialog && !w->ended;
}

bool is_list(const Window* c) {
    return c && (c->kind == res::ControlKind::ListBox || c->kind == res::ControlKind::DropDownList);
}
bool is_radio(const Window* c) {
    return c->kind == res::ControlKind::RadioButton || c->kind == res::ControlKind::AutoRadioButton;
}

// An id that belongs to another kind of control counts as missing, which is why the list functions
// answer -1 or nothing for it.
Window* list_of(HWND hDlg, uint16_t id) {
    Window* c = child_by_id(hDlg, id);
    return is_list(c) ? c : nullptr;
}

// Unchecks the other radio buttons of c's group: from the last control that starts a group up to
// the next one.
void check_in_group(HWND hDlg, Window* c) {
    // The group is read from the iteration order of the window table, so this relies on that order
    // matching the order in which the controls were created.
    std::vector<Window*> controls;
    for (auto& [h, w] : state().windows)
        if (w->parent == hDlg && w->child) controls.push_back(w.get());
    auto at = std::find(controls.begin(), controls.end(), c);
    if (at == controls.end()) return;
    auto first = at;
    while (first != controls.begin() && !((*first)->style & res::CS_GROUP)) --first;
    for (auto it = first; it != controls.end(); ++it) {
        // The first control normally carries the group flag itself and must not end its own group.
        if (it != first && ((*it)->style & res::CS_GROUP)) break;
        if (is_radio(*it)) (*it)->checked = *it == c;
    }
}

Window* make_control(HWND hDlg, const res::DialogControl& t) {
    Window* c = new_window();
    if (!c) return nullptr;
    c->parent = hDlg;
    c->child = c->control = true;
    c->kind = t.kind;
    c->id = t.id;
    c->text = t.text ? t.text : "";
    c->style = t.style;
    // The far edges are converted from the sum, not from the size, so touching controls share an
    // edge after truncation. With x = 1 and cx = 1 the edges are 1 and 3, a width of 2, although
    // dlu_x(1) is 1.
    c->rect = {dlu_x(t.x), dlu_y(t.y), dlu_x(t.x + t.cx), dlu_y(t.y + t.cy)};
    c->enabled = !(t.style & res::CS_DISABLED);
    c->sorted = (t.style & res::CS_SORT) != 0;
    c->shown = !(t.style & res::CS_HIDDEN);
    if (t.kind == res::ControlKind::VScrollBar || t.kind == res::ControlKind::HScrollBar) c->bars[0].shown = true;
    return c;
}

} // namespace

void answer_message_boxes(std::vector<int> answers) {
    // Replaces the answers still waiting from an earlier call instead of adding to them.
    state().box_answers.assign(answers.begin(), answers.end());
}
const std::vector<ShownMessageBox>& message_boxes() { return state().boxes; }
const std::vector<uint16_t>& beeps() { return state().beeps; }

void script_dialog(const char* template_name, DialogScript script) {
    // Scripts queue up per template name, and each dialog shown takes one from the front.
    state().dialog_scripts[template_name ? template_name : ""].push_back(std::move(script));
}
const std::vector<ShownDialog>& dialogs() { return state().dialogs; }

void press(HWND hDlg, uint16_t id) {
    Window* d = find(hDlg);
    if (!d || (d->dialog && d->ended)) return;
    Window* c = child_by_id(hDlg, id);
    if (!c) {
        // Enter and Escape reach the procedure without a button.
        if (id == IDOK || id == IDCANCEL) deliver(hDlg, WM_COMMAND, id, 0);
        return;
    }
    // This also holds for IDCANCEL: a disabled or hidden Cancel button sends nothing, and
    // dialog_box_param then ends the dialog itself.
    if (!c->enabled || !visible(*c)) return; // the user cannot click it
    // The automatic kinds change their mark before the message goes out, so the procedure reads
    // the new state. Plain check boxes and radio buttons are left for the procedure to mark.
    if (c->kind == res::ControlKind::AutoCheckBox) c->checked = !c->checked;
    if (c->kind == res::ControlKind::AutoRadioButton) check_in_group(hDlg, c);
    deliver(hDlg, WM_COMMAND, id, MAKELPARAM(c->h, BN_CLICKED));
}

void scroll(HWND hDlg, uint16_t id, WPARAM code) {
    Window* d = find(hDlg);
    Window* c = child_by_id(hDlg, id);
    if (!d || !c || (d->dialog && d->ended) || !c->enabled) return;
    UINT message;
    if (c->kind == res::ControlKind::VScrollBar) message = WM_VSCROLL;
    else if (c->kind == res::ControlKind::HScrollBar) message = WM_HSCROLL;
    else return;
    // Only the thumb codes carry a position, taken from the bar's stored one; arrows and pages
    // send 0. The stored position is not moved here, that is up to the procedure.
    const bool thumb = code == SB_THUMBPOSITION || code == SB_THUMBTRACK;
    deliver(hDlg, message, code, MAKELPARAM(uint16_t(thumb ? c->bars[0].pos : 0), c->h));
}

void type(HWND hDlg, uint16_t id, const char* text) {
    Window* c = child_by_id(hDlg, id);
    if (!c || !c->enabled) return;
    if (c->kind != res::ControlKind::Edit && c->kind != res::ControlKind::MultiLineEdit) return;
    c->text = text ? text : "";
    // What goes beyond the field's limit is not entered; a CR LF is not split.
    if (c->text_limit && c->text.size() > c->text_limit) {
        // With a limit of 5, "abcd", CR, LF, "x" would be cut between CR and LF, so 4 characters
        // are kept. Reading text[keep] is in range because the text is longer than the limit.
        size_t keep = c->text_limit;
        if (c->text[keep - 1] == '\r' && c->text[keep] == '\n') --keep;
        c->text.resize(keep);
    }
}

void pick(HWND hDlg, uint16_t id, int index) {
    Window* d = find(hDlg);
    Window* c = list_of(hDlg, id);
    if (!d || !c || (d->dialog && d->ended) || !c->enabled || !visible(*c)) return;
    if (index < 0 || index >= int(c->entries.size())) return;
    // The selection is set first so that the procedure finds the new entry when LBN_SELCHANGE
    // arrives. A drop-down list changes without a message.
    user::list_set_cur_sel(hDlg, id, index);
    if (c->kind == res::ControlKind::ListBox) deliver(hDlg, WM_COMMAND, id, MAKELPARAM(c->h, user::LBN_SELCHANGE));
}

// The stored handle may outlive its window, so it is looked up before it is given out.
HWND focus() { return find(state().focus) ? state().focus : 0; }

bool dlg_item_shown(HWND hDlg, uint16_t id) {
    Window* c = child_by_id(hDlg, id);
    return c && c->shown;
}

bool dialog_open(HWND hDlg) { return is_open(hDlg); }

bool dlg_item_enabled(HWND hDlg, uint16_t id) {
    Window* c = child_by_id(hDlg, id);
    return c && c->enabled;
}

std::vector<std::string> list_entries(HWND hDlg, uint16_t id) {
    Window* c = list_of(hDlg, id);
    return c ? c->entries : std::vector<std::string>{};
}

} // namespace headless

using namespace headless;

namespace user {

int dialog_box(HWND owner, const char* template_name, DLGPROC proc) {
    return dialog_box_param(owner, template_name, proc, 0);
}

void set_focus(HWND hWnd) {
    if (find(hWnd)) state().focus = hWnd;
}

// Runs the whole dialog before returning: build the window and controls, send WM_INITDIALOG, play
// the script, force an end, destroy. The result is -1 when the template is unknown, the procedure
// is null or no window can be made.
int dialog_box_param(HWND owner, const char* template_name, DLGPROC proc, LPARAM param) {
    State& s = state();
    const res::DialogResource* t = template_name ? res::find_dialog(template_name) : nullptr;
    if (!t || !proc) return -1;
    Window* d = new_window();
    if (!d) return -1;
    // The later steps look the window up by handle again, as the procedure or the script may have
    // changed its state or removed it.
    const HWND h = d->h;
    d->dialog = d->framed = true;
    d->dlgproc = proc;
    d->parent = owner;
    d->text = t->caption ? t->caption : "";
    d->background = gdi::get_sys_color(COLOR_BTNFACE);
    // The template's position counts from the owner's client area.
    const Window* o = find(owner);
    POINT base = o ? client_origin(*o) : POINT{s.desktop.left, s.desktop.top};
    int left = base.x + dlu_x(t->x), top = base.y + dlu_y(t->y);
    // The template gives the client size, so the frame is added: cx = 100 makes 175 pixels plus
    // both sides.
    d->rect = {int16_t(left), int16_t(top), int16_t(left + dlu_x(t->cx) + 2 * kDlgFrameSide),
               int16_t(top + dlu_y(t->cy) + kDlgFrameTop + kDlgFrameBottom)};
    d->restored = d->rect;
    d->shown = true;
    HWND focus = 0;
    for (size_t i = 0; i < t->count; ++i) {
        Window* c = make_control(h, t->controls[i]);
        if (c && !focus && (c->style & res::CS_TABSTOP) && c->enabled) focus = c->h;
    }
    const HWND previous_active = s.active;
    s.active = h;

    // An index, not a reference: a dialog opened from within this one appends to the same vector
    // and may move its elements.
    const size_t record = s.dialogs.size();
    s.dialogs.push_back({template_name, 0, {}});
    DialogScript script;
    if (auto it = s.dialog_scripts.find(template_name); it != s.dialog_scripts.end() && !it->second.empty()) {
        // Taken off the queue before any message is sent, so a nested dialog of the same template
        // gets the next script. It is used up even if WM_INITDIALOG ends the dialog.
        script = std::move(it->second.front());
        it->second.pop_front();
    }

    // Set before WM_INITDIALOG so that a set_focus call in the procedure is not overwritten.
    s.focus = focus;
    deliver(h, WM_INITDIALOG, focus, param);
    s.dialogs[record].rect_at_init = get_window_rect(h);
    // Each step can end the dialog, so each one asks again whether it is still open.
    if (is_open(h) && script) script(h);
    if (is_open(h)) press(h, IDCANCEL);
    if (is_open(h)) end_dialog(h, -1); // the procedure ignored Cancel: a test must not hang

    int result = -1;
    if (Window* w = find(h); w && w->ended) result = w->result;
    destroy(h);
    if (find(previous_active)) s.active = previous_active;
    s.dialogs[record].result = result;
    return result;
}

// Only records the result; the window and its controls stay readable until dialog_box_param
// destroys them. The first call wins, later ones are ignored.
void end_dialog(HWND hDlg, int result) {
    Window* w = find(hDlg);
    if (!w || !w->dialog || w->ended) return;
    w->ended = true;
    w->result = result;
}

HWND get_dlg_item(HWND hDlg, uint16_t id) {
    Window* c = child_by_id(hDlg, id);
    return c ? c->h : 0;
}

uint16_t get_dlg_ctrl_id(HWND hCtl) {
    Window* c = find(hCtl);
    return c && c->child ? c->id : 0;
}

void set_dlg_item_text(HWND hDlg, uint16_t id, const char* text) {
    if (Window* c = child_by_id(hDlg, id)) c->text = text ? text : "";
}

// Applies to what type() enters from then on; text already there or set by the program is not cut.
// 0 means no limit.
void limit_dlg_item_text(HWND hDlg, uint16_t id, size_t max_chars) {
    if (Window* c = child_by_id(hDlg, id)) c->text_limit = max_chars;
}

size_t get_dlg_item_text(HWND hDlg, uint16_t id, char* buffer, size_t size) {
    Window* c = child_by_id(hDlg, id);
    if (!c) {
        if (buffer && size) buffer[0] = '\0';
        return 0;
    }
    return get_window_text(c->h, buffer, size);
}

void set_dlg_item_int(HWND hDlg, uint16_t id, int value, bool is_signed) {
    char text[16];
    if (is_signed) std::snprintf(text, sizeof text, "%d", value);
    else std::snprintf(text, sizeof text, "%u", unsigned(value));
    set_dlg_item_text(hDlg, id, text);
}

int get_dlg_item_int(HWND hDlg, uint16_t id, bool* translated, bool is_signed) {
    // Cleared first so that a missing control also reports failure, since the returned 0 could be
    // a real value.
    if (translated) *translated = false;
    Window* c = child_by_id(hDlg, id);
    if (!c) return 0;
    return core::parse_dlg_int(shown_text(*c).c_str(), is_signed, translated);
}

void enable_dlg_item(HWND hDlg, uint16_t id, bool enable) {
    if (Window* c = child_by_id(hDlg, id)) c->enabled = enable;
}

void check_dlg_button(HWND hDlg, uint16_t id, bool checked) {
    if (Window* c = child_by_id(hDlg, id)) c->checked = checked;
}

bool is_dlg_button_checked(HWND hDlg, uint16_t id) {
    Window* c = child_by_id(hDlg, id);
    return c && c->checked;
}

// Goes by the id range, both ends included, and ignores group flags. An id outside the range
// leaves the whole range unchecked.
void check_radio_button(HWND hDlg, uint16_t first, uint16_t last, uint16_t id) {
    for (auto& [h, w] : state().windows)
        if (w->parent == hDlg && w->child && w->id >= first && w->id <= last) w->checked = w->id == id;
}

int list_add_string(HWND hDlg, uint16_t id, const char* text) {
    Window* c = list_of(hDlg, id);
    if (!c || !text) return -1;
    size_t at = c->sorted ? core::sorted_insert_index(c->entries, text) : c->entries.size();
    c->entries.insert(c->entries.begin() + long(at), text);
    // With entry 2 selected, an insertion at 1 or 2 moves the selection to 3, one at 3 leaves it.
    // No selection (-1) is below every index and stays.
    if (c->cur_sel >= int(at)) ++c->cur_sel; // the selection stays on its entry
    return int(at);
}

int list_count(HWND hDlg, uint16_t id) {
    Window* c = list_of(hDlg, id);
    return c ? int(c->entries.size()) : -1;
}

int list_select_string(HWND hDlg, uint16_t id, const char* prefix) {
    Window* c = list_of(hDlg, id);
    if (!c) return -1;
    int i = core::find_prefix(c->entries, prefix);
    // Without a match the earlier selection is kept, unlike list_set_cur_sel, which clears it for
    // an index out of range.
    if (i >= 0) c->cur_sel = i;
    return i;
}

int list_set_cur_sel(HWND hDlg, uint16_t id, int index) {
    Window* c = list_of(hDlg, id);
    if (!c) return -1;
    if (index < 0 || index >= int(c->entries.size())) {
        c->cur_sel = -1;
        return -1;
    }
    c->cur_sel = index;
    return index;
}

int list_get_cur_sel(HWND hDlg, uint16_t id) {
    Window* c = list_of(hDlg, id);
    return c ? c->cur_sel : -1;
}

size_t list_get_text(HWND hDlg, uint16_t id, int index, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    // Emptied before the lookup, so a failed call still leaves a terminated string.
    buffer[0] = '\0';
    Window* c = list_of(hDlg, id);
    if (!c || index < 0 || index >= int(c->entries.size())) return 0;
    const std::string& e = c->entries[size_t(index)];
    // One byte is kept for the terminator: "Kiel" into a buffer of 3 gives "Ki" and returns 2.
    size_t n = std::min(e.size(), size - 1);
    std::memcpy(buffer, e.data(), n);
    buffer[n] = '\0';
    return n;
}

void list_reset(HWND hDlg, uint16_t id) {
    if (Window* c = list_of(hDlg, id)) {
        c->entries.clear();
        c->cur_sel = -1;
    }
}

int message_box(HWND, const char* text, const char* caption, uint16_t flags) {
    State& s = state();
    int answer;
    if (!s.box_answers.empty()) {
        // A scripted answer is returned as it is, without checking that the box has such a button.
        answer = s.box_answers.front();
        s.box_answers.pop_front();
    } else {
        // The mask drops the other flag bits, which would otherwise defeat the comparisons.
        const uint16_t buttons = flags & MB_BUTTONS_MASK;
        answer = buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    s.boxes.push_back({text ? text : "", caption ? caption : "Error", flags, answer});
    return answer;
}

void message_beep(uint16_t type) { state().beeps.push_back(type); }

} // namespace user
