// The modifier's life: its start, the records of the unit answered with the output block, the
// demo ticks, and the question before unsaved output state is left.
#include "analyser/file_state.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chmodify_record.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/user.h"
#include "analyser/file_commands.h"
#include "shell/settings.h"
#include "shell/shell.h"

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
    uint16_t mainaudio[2] = {OutState.sf[0].mainaudio, OutState.sf[1].mainaudio};
    ChModify_DefaultOut(OutState);
    OutState.professional = professional;
    for (int sf = 0; sf < 2; ++sf) OutState.sf[sf].mainaudio = mainaudio[sf];
    InState.error = 0;
    files.CstNotSaved = 0;
    std::snprintf(files.CurFileName, sizeof files.CurFileName, "%s", "NEW.CST");
}

uint16_t Stop_ChModify(HWND hWnd) {
    if (!files.CstNotSaved || !settings.SafeMode) return 1;
    user::message_beep(MB_ICONEXCLAMATION);
    const int answer = user::message_box(hWnd, "Current output state is still not saved.\nSave now?", kProgramCaption,
                                         MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES) return FileSave(hWnd, 1);
    return 1;
}

void Decode_ChModify(gdi::HDC hDC, const uint8_t* block1, const uint8_t* block2, uint8_t status) {
    ChModify_Decode(InState, block1, block2, status, settings.IgnErr);
    Table_ChModify(hDC, 0);
}

void Send_ChModify() {
    uint8_t blocks[2][CH_BLOCK];
    for (int sf = 0; sf < 2; ++sf) ChModify_Block(OutState, sf, blocks[sf]);
    uint8_t record[CM_OUT_RECORD];
    ChModify_OutRecord(blocks[0], blocks[1], record);
    for (uint8_t b : record) cxmit(b);
}

void ChModify_Feed(HWND hWnd, const uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        ChModifyRecord rec;
        if (!ChModify_RecByte(cmrec, bytes[i], &rec)) continue;
        com.WatchdogCT = 0;
        if (changed(chmodify.last, chmodify.laststatus, chmodify.refresh, rec.blocks[0], rec.blocks[1], rec.Error))
            draw(hWnd, rec.blocks[0], rec.blocks[1], rec.Error);
        Send_ChModify();
    }
}

void Rec_ChModify(HWND hWnd) {
    if (settings.AlwaysTop) user::bring_to_top(shell.hKIVWnd);
    comm::get_comm_error(com.idComDev, nullptr);
    com.WatchdogCT = 0;
    uint8_t buffer[256];
    for (;;) {
        int n = comm::read_comm(com.idComDev, buffer, int(sizeof buffer));
        if (n < 0) {
            comm::get_comm_error(com.idComDev, nullptr);
            n = std::min(-n, int(sizeof buffer));
        }
        if (n == 0) break;
        ChModify_Feed(hWnd, buffer, n);
    }
}

void Demo_ChModify(HWND hWnd) {
    if (settings.AlwaysTop) user::bring_to_top(shell.hKIVWnd);
    uint8_t block[CH_BLOCK] = {};
    block[1] = 0x01;
    if (changed(chmodify.demolast, chmodify.demostatus, chmodify.demorefresh, block, block, CHS_OK))
        draw(hWnd, block, block, CHS_OK);
}
