// Drawing objects (pens, brushes, fonts, the stock set), system colours and the life of device
// contexts: creation, selection, deletion, release.
#include "platform/core/gdi_state.h"
#include "platform/user.h"

#include <cstring>
#include <iterator>
#include <unordered_set>

namespace gdi {
namespace {

// Tracks which contexts and created drawing objects are alive, using their addresses as handles.
// Creation enters an object in the shared registry, and lookups through live_dc and live_object
// turn unknown handles into null. Deleting an object only marks it while a context still has it
// selected; the memory goes when the last such context selects something else or is freed. Stock
// objects live in a static array outside the registry and are never freed.
struct Registry {
    std::unordered_set<Dc*> dcs;
    std::unordered_set<Object*> objects; // created objects not yet freed (deleted ones included)
};
Registry& registry() {
    static Registry* r = new Registry; // outlives every static target that frees a context
    return *r;
}

LOGFONT make_system_logfont() {
    LOGFONT lf;
    lf.lfHeight = 16; // cell height
    lf.lfWeight = 700;
    std::strncpy(lf.lfFaceName, "DejaVu Sans", sizeof lf.lfFaceName - 1);
    return lf;
}

// The stock flag makes delete_object refuse the object, which matters because it was not allocated
// with new.
Object stock_brush(COLORREF color, bool null = false) {
    Object o{Object::Brush};
    o.stock = true;
    o.brush = {null, color};
    return o;
}
Object stock_pen(int style, COLORREF color) {
    Object o{Object::Pen};
    o.stock = true;
    o.pen = {style, 1, color};
    return o;
}
Object stock_font() {
    Object o{Object::Font};
    o.stock = true;
    o.font = make_system_logfont();
    return o;
}

// Indexed by the stock object numbers; unused numbers hold a null brush that is never handed out.
Object g_stock[SYSTEM_FONT + 1] = {
    stock_brush(RGB(255, 255, 255)),     // WHITE_BRUSH
    stock_brush(RGB(192, 192, 192)),     // LTGRAY_BRUSH
    stock_brush(RGB(128, 128, 128)),     // GRAY_BRUSH
    stock_brush(RGB(64, 64, 64)),        // DKGRAY_BRUSH (3)
    stock_brush(RGB(0, 0, 0)),           // BLACK_BRUSH
    stock_brush(0, true),                // NULL_BRUSH
    stock_pen(PS_SOLID, RGB(255, 255, 255)), // WHITE_PEN
    stock_pen(PS_SOLID, RGB(0, 0, 0)),   // BLACK_PEN
    stock_pen(PS_NULL, 0),               // NULL_PEN
    stock_brush(0, true),                // 9 .. 12: no stock object
    stock_brush(0, true),
    stock_brush(0, true),
    stock_brush(0, true),
    stock_font(),                        // SYSTEM_FONT
};

// Compares addresses without reading the object, so it can be asked about a pointer of unknown
// origin.
bool is_stock(const Object* o) {
    return o >= &g_stock[0] && o < &g_stock[0] + std::size(g_stock);
}
// The gap from 9 to 12 is left out so that get_stock_object returns null for the filler slots.
bool stock_index_exists(int index) { return (index >= 0 && index <= 8) || index == SYSTEM_FONT; }

// There is no use count: selection is found by looking through the live contexts, so a context
// must leave the registry before its own objects can be collected.
bool selected_anywhere(const Object* o) {
    for (const Dc* dc : registry().dcs)
        if (dc->pen == o || dc->brush == o || dc->font == o) return true;
    return false;
}

Object* new_object(Object o) {
    auto* p = new Object(o);
    registry().objects.insert(p);
    return p;
}

} // namespace

namespace core {

const LOGFONT& system_logfont() {
    static const LOGFONT lf = make_system_logfont();
    return lf;
}

// The handle is looked up by address and not dereferenced, so a context that was already freed
// yields null.
Dc* live_dc(HDC hdc) { return hdc && registry().dcs.count(hdc) ? hdc : nullptr; }

Object* live_object(HGDIOBJ object) {
    if (!object) return nullptr;
    if (is_stock(object)) return object->stock ? object : nullptr; // unused slots are not stock
    // The registry test must come first: the deleted flag may be read only once the object is
    // known to exist. A deleted object counts as gone here even while it is still selected.
    if (!registry().objects.count(object) || object->deleted) return nullptr;
    return object;
}

// Reads the object's flag, so the pointer must still be valid. Calling it for an object in use or
// not yet deleted does nothing.
void collect_if_unused(Object* object) {
    if (!object || is_stock(object) || !object->deleted || selected_anywhere(object)) return;
    if (registry().objects.erase(object)) delete object;
}

HDC make_dc(DrawTarget* target) {
    if (!target) return nullptr;
    auto* dc = new Dc;
    dc->target = target;
    // A new context starts with a complete set of stock objects, so drawing code can use pen,
    // brush and font without null checks.
    dc->pen = &g_stock[BLACK_PEN];
    dc->brush = &g_stock[WHITE_BRUSH];
    dc->font = &g_stock[SYSTEM_FONT];
    registry().dcs.insert(dc);
    return dc;
}

void free_dc(HDC hdc) {
    Dc* dc = live_dc(hdc);
    if (!dc) return;
    // Leaves the registry first, so the handle is already dead during released() and the context
    // no longer counts as a user of its objects.
    registry().dcs.erase(dc);
    dc->target->released();
    // Copied out because the context is destroyed before its objects are collected. The three are
    // of different kinds, so none is collected twice.
    Object* held[] = {dc->pen, dc->brush, dc->font};
    delete dc;
    for (Object* o : held) collect_if_unused(o);
}

DrawTarget* target_of(HDC hdc) {
    Dc* dc = live_dc(hdc);
    return dc ? dc->target : nullptr;
}

} // namespace core

HPEN create_pen(int style, int width, COLORREF color) {
    Object o{Object::Pen};
    o.pen = {style, width < 1 ? 1 : width, color}; // width 0 is one pixel wide
    return new_object(o);
}

HBRUSH create_solid_brush(COLORREF color) {
    Object o{Object::Brush};
    o.brush = {false, color};
    return new_object(o);
}

HFONT create_font_indirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    Object o{Object::Font};
    o.font = *lf;
    // Cuts an overlong face name so that later string reads stop inside the array.
    o.font.lfFaceName[sizeof o.font.lfFaceName - 1] = '\0';
    return new_object(o);
}

HGDIOBJ get_stock_object(int index) { return stock_index_exists(index) ? &g_stock[index] : nullptr; }

HGDIOBJ select_object(HDC hdc, HGDIOBJ object) {
    Dc* dc = core::live_dc(hdc);
    Object* o = core::live_object(object);
    if (!dc || !o) return nullptr;
    // The object's own kind picks the slot, so selecting a pen leaves brush and font alone.
    HGDIOBJ* slot = o->kind == Object::Pen ? &dc->pen : o->kind == Object::Brush ? &dc->brush : &dc->font;
    HGDIOBJ previous = *slot;
    *slot = o;
    // Must follow the assignment: while the slot still held the old object it would count as
    // selected and a deleted one would never be freed.
    core::collect_if_unused(previous);
    return previous;
}

bool delete_object(HGDIOBJ object) {
    Object* o = core::live_object(object);
    // A second delete of the same object also fails, since live_object no longer returns it.
    if (!o || o->stock) return false;
    // Set before the call below, which ignores objects that are not marked.
    o->deleted = true;
    core::collect_if_unused(o); // a selected object lives on until its context lets go of it
    return true;
}

bool get_object_logfont(HGDIOBJ font, LOGFONT* lf) {
    Object* o = core::live_object(font);
    if (!o || o->kind != Object::Font || !lf) return false;
    *lf = o->font;
    return true;
}

// A fixed grey scheme, independent of the desktop's settings; an unknown index gives black.
COLORREF get_sys_color(int index) {
    switch (index) {
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    default: return RGB(0, 0, 0);
    }
}

} // namespace gdi
