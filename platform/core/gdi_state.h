// The device context and drawing object records behind HDC and HGDIOBJ, and the registry that
// tells live handles from stale ones. Message thread only.
#pragma once

#include "platform/core/draw_target.h"

namespace gdi {

struct Object {
    enum Kind { Pen, Brush, Font } kind;
    bool stock = false;
    bool deleted = false; // deleted while selected: freed when no context holds it any more
    PenSpec pen;
    BrushSpec brush;
    LOGFONT font;
};

struct Dc {
    DrawTarget* target = nullptr;
    POINT org;                // viewport origin: device = logical × vp_ext / win_ext + org
    int map_mode = MM_TEXT;
    SIZE win_ext{1, 1}, vp_ext{1, 1}; // 1:1 in the text mode
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    uint16_t align = TA_LEFT | TA_TOP;
    POINT pos;                // current position, logical
};

namespace core {
// A live context or nullptr (null and released handles).
Dc* live_dc(HDC hdc);
// A live object (stock or created, not deleted) or nullptr.
Object* live_object(HGDIOBJ object);
// Frees an object that was deleted while selected once no live context holds it.
void collect_if_unused(Object* object);
} // namespace core

} // namespace gdi
