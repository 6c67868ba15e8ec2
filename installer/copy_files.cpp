// Copying the disk's files into the target directory, with the progress window and its bar.
#include "installer/installer.h"
#include "platform/drives.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the installation files in two passes over kDiskFiles. The first pass in CopyFiles opens
// each source to add up installer.total, so a file that can't be read stops the work before a
// window or target exists. The second hands each pair to CopyOneFile, which raises
// installer.copied block by block while draw_bar turns the two counters into a width. File names
// are appended directly to installer.source and installer.target, so both must already end in a
// backslash. CopyFiles and CopyOneFile return 1 for success, and 0 after the user has seen a
// message.
constexpr int16_t kCopyWidth = 500, kCopyHeight = 140;
constexpr uint32_t kPauseMs = 700;

void text_at(gdi::HDC dc, int x, int y, const std::string& text) {
    gdi::text_out(dc, int16_t(x), int16_t(y), text.c_str(), int(text.size()));
}

// The frame of the bar, its two ends and the title.
void draw_progress_frame(HWND hCopyWnd) {
    gdi::HDC dc = gdi::get_dc(hCopyWnd);
    if (!dc) return;
    gdi::HGDIOBJ old_pen = gdi::select_object(dc, gdi::get_stock_object(gdi::BLACK_PEN));
    gdi::HGDIOBJ old_brush = gdi::select_object(dc, gdi::get_stock_object(gdi::WHITE_BRUSH));
    // GDI leaves out the right and bottom coordinates, so the outline runs from 50 to 450 across
    // and 80 to 120 down. A full bar ends at 449 and 119 and leaves those two border lines
    // visible.
    gdi::rectangle(dc, 50, 80, 451, 121);
    gdi::select_object(dc, old_brush);
    gdi::select_object(dc, old_pen);
    gdi::set_bk_color(dc, RGB(192, 192, 192));
    gdi::set_text_color(dc, RGB(0, 0, 0));
    const int top = 75 - installer.lineheight;
    text_at(dc, 50, top, "0%");
    // Stepping back two average characters, half of the four in "100%", roughly centres the label
    // on the bar's right end.
    text_at(dc, 450 - 2 * installer.avgcharwidth, top, "100%");
    const std::string title = std::string("Now Copying ") + kProgramName + " Files";
    const SIZE extent = gdi::get_text_extent(dc, title.c_str(), int(title.size()));
    text_at(dc, 50 + (400 - extent.cx) / 2, 10, title);
    gdi::release_dc(hCopyWnd, dc);
}

// Repaints the bar from its left end on each call, so it needs no memory of the previous width.
// With 50000 of 200000 bytes copied, bar_width gives 100 and the bar reaches from 50 to 150.
void draw_bar(HWND hCopyWnd) {
    gdi::HDC dc = gdi::get_dc(hCopyWnd);
    if (!dc) return;
    const int w = bar_width(installer.copied, installer.total);
    gdi::HBRUSH brush = gdi::create_solid_brush(gdi::get_nearest_color(dc, RGB(0, 0, 128)));
    const RECT bar{50, 80, int16_t(50 + w), 120};
    gdi::fill_rect(dc, &bar, brush);
    gdi::delete_object(brush);
    gdi::release_dc(hCopyWnd, dc);
}

// The pause after each block: the clock's own wait, which processes no messages.
void SleepMs(uint32_t ms) { kernel::wait_ticks(kernel::get_tick_count(), ms); }

} // namespace

int CopyFiles(HWND hwnd) {
    installer.total = 0;
    installer.nfiles = int(std::size(kDiskFiles));
    for (const DiskFile& f : kDiskFiles) {
        const std::string path = installer.source + f.source;
        kernel::HFILE file = kernel::lopen_read(path.c_str());
        // Seeking to the end yields the file's length. A file that didn't open counts as -1, so
        // the test below refuses unreadable and empty files alike.
        const int32_t size = file == kernel::HFILE_ERROR ? -1 : kernel::llseek(file, 0, kernel::SEEK_FROM_END);
        kernel::lclose(file);
        if (size <= 0) {
            const std::string text = "Datei kann nicht gelesen werden: <" + path + ">";
            user::message_box(hwnd, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
            return 0;
        }
        installer.total += uint32_t(size);
    }
    HWND hCopyWnd = user::create_window("FileCopyClass", "", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                        int16_t((installer.cxScreen - kCopyWidth) / 2),
                                        int16_t((installer.cyScreen - kCopyHeight) / 2), kCopyWidth, kCopyHeight, hwnd);
    if (!hCopyWnd) {
        user::message_box(hwnd, "Error starting file-copy window", nullptr, MB_OK | MB_ICONSTOP);
        return 0;
    }
    user::show_window(hCopyWnd, SW_SHOW);
    // The pending paint must run before the frame is drawn: it erases the background, and
    // FileCopyWndProc would not draw the frame again.
    user::update_window(hCopyWnd);
    draw_progress_frame(hCopyWnd);
    user::update_window(hwnd);

    installer.copied = 0;
    for (installer.curfile = 0; installer.curfile < installer.nfiles; ++installer.curfile) {
        const DiskFile& f = kDiskFiles[installer.curfile];
        if (!CopyOneFile(f.source, f.target, hCopyWnd)) return 0;
        user::invalidate_rect(hCopyWnd, nullptr, true);
        draw_bar(hCopyWnd);
    }
    user::destroy_window(hCopyWnd);
    user::update_window(hwnd);
    return 1;
}

int CopyOneFile(const char* source_name, const char* target_name, HWND hCopyWnd) {
    const std::string source = installer.source + source_name;
    const std::string target = installer.target + target_name;
    std::string error;
    kernel::HFILE in = kernel::lopen_read(source.c_str());
    kernel::HFILE out = kernel::HFILE_ERROR;
    if (in == kernel::HFILE_ERROR) {
        // The literal is split because a hex escape takes in every hex digit that follows, and
        // both letters f would become part of it.
        error = "Datei kann nicht ge\xF6" "ffnet werden: <" + source + ">";
    } else if ((out = kernel::lcreat(target.c_str())) == kernel::HFILE_ERROR) {
        kernel::lclose(in);
        error = "Datei kann nicht ge\xF6" "ffnet werden: <" + target + ">";
    } else {
        // The block size comes from the total of all files, not from this one: 240000 bytes in
        // total give blocks of 10000, and small totals give 4096.
        std::vector<char> buffer(copy_block_size(installer.total));
        for (;;) {
            const int32_t n = kernel::lread(in, buffer.data(), int32_t(buffer.size()));
            if (n < 0) {
                // A read that fails half way is no complete copy.
                error = "Datei kann nicht gelesen werden: <" + source + ">";
                break;
            }
            // End of file is the only successful exit. It closes both handles itself because the
            // return bypasses the closing calls after the loop.
            if (n == 0) {
                kernel::lclose(in);
                kernel::lclose(out);
                return 1;
            }
            SleepMs(kPauseMs);
            // A count below n, as on a full disk, is a failure just like a negative result.
            if (kernel::lwrite(out, buffer.data(), n) < n) {
                error = "Datei kann nicht geschrieben werden: <" + target + ">";
                break;
            }
            // Counted only after the write, so the bar never runs ahead of the data written. The
            // sum carries on from file to file; CopyFiles resets it.
            installer.copied += uint32_t(n);
            draw_bar(hCopyWnd);
        }
        kernel::lclose(in);
        kernel::lclose(out);
    }
    user::message_box(0, error.c_str(), nullptr, MB_OK | MB_ICONSTOP);
    return 0;
}
