// The modifier's life: its start, the records of the unit answered with the output block, the
// demo ticks, and the question before unsaved output state is left.
#include "base/file_state.h"
#include "base/program.h"
#include "base/settings.h"
#include "chstatus/chbits_window.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/chmodify_record.h"
#include "chstatus/cst_document.h"
#include "link/link.h"
#include "link/no_data.h"
#include "link/port_drain.h"
#include "platform/user.h"

#include <algorithm>
#include <cstring>

namespace {

// A redraw every 14th record even when nothing changed.
constexpr uint8_t kRefreshEvery = 14;

// Takes the new blocks and status into the copies; true when the tables must be redrawn: on a
// change, and on every 14th call.
bool changed(uint8_t (&last)[2][CH_BLOCK + 1], uint8_t& laststatus, uint8_t& counter, const uint8_t* b1,
             const uint8_t* b2, uint8_t status) {
    bool redraw = std::memcmp(last[0], b1, CH_BLOCK) != 0 || std::memcmp(last[1], b2, CH_BLOCK) != 0 ||
                  laststatus != status;
    std::memcpy(last[0], b1, CH_BLOCK);
    std::memcpy(last[1], b2, CH_BLOCK);
    laststatus = status;
    if (++counter >= kRefreshEvery) {
        counter = 0;
        redraw = true;
    }
    return redraw;
}

void draw(HWND hWnd, const uint8_t* b1, const uint8_t* b2, uint8_t status) {
    gdi::HDC hDC = gdi::get_dc(hWnd);
    if (!hDC) return; // nowhere to draw: the record is still answered
    Decode_ChModify(hDC, b1, b2, status);
    gdi::release_dc(hWnd, hDC);
}

} // namespace

void Init_ChModify() {
    const uint16_t professional = OutState.professional;
    // The word length family goes with the AUX use: a main-audio flag kept from before would offer
    // the main-audio word lengths under the default "Not defined".
    ChModify_DefaultOut(OutState);
    OutState.professional = professional;
    InState.error = 0;
    reset_chmodify_raw();
    files.CstNotSaved = 0;
    std::snprintf(files.CurFileName, sizeof files.CurFileName, "%s", kChannelStatusDocument.default_name);
}

void Decode_ChModify(gdi::HDC hDC, const uint8_t* block1, const uint8_t* block2, uint8_t status) {
    ChModify_Decode(InState, block1, block2, status, settings.IgnErr);
    Table_ChModify(hDC, 0);
}

void Send_ChModify() {
    uint8_t blocks[2][CH_BLOCK];
    ChModify_SentBlocks(OutState, chmodraw, blocks); // with the edits made in the bits window
    uint8_t record[CM_OUT_RECORD];
    ChModify_OutRecord(blocks[0], blocks[1], record);
    for (uint8_t b : record) cxmit(b);
    ChBits_FromModifier(blocks);
}

void ChModify_Feed(HWND hWnd, const uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        ChModifyRecord rec;
        if (!ChModify_RecByte(cmrec, bytes[i], &rec)) continue;
        Record_Accepted();
        if (changed(chmodify.last, chmodify.laststatus, chmodify.refresh, rec.blocks[0], rec.blocks[1], rec.Error))
            draw(hWnd, rec.blocks[0], rec.blocks[1], rec.Error);
        Send_ChModify();
    }
}

void Rec_ChModify(HWND hWnd) {
    Watchdog_Feed(); // every notification feeds the watchdog, and every accepted record again
    Drain_Port([hWnd](uint8_t b) { ChModify_Feed(hWnd, &b, 1); });
}

void Demo_ChModify(HWND hWnd) {
    uint8_t block[CH_BLOCK] = {};
    block[1] = 0x01;
    if (changed(chmodify.demolast, chmodify.demostatus, chmodify.demorefresh, block, block, CHS_OK))
        draw(hWnd, block, block, CHS_OK);
    // Nothing is sent in the demo; the bits window shows what would be, and takes edits.
    uint8_t blocks[2][CH_BLOCK];
    ChModify_SentBlocks(OutState, chmodraw, blocks);
    ChBits_FromModifier(blocks);
}
