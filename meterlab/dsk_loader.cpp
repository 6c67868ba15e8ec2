// The DSK file loader: opens the file, resets the unit, checks the whole file, then sends its words.
#include "meterlab/dsk_loader.h"

#include "link/link.h"
#include "link/word_stream.h"
#include "meterlab/dsk_file.h"
#include "meterlab/meterlab.h"
#include "platform/kernel.h"
#include "platform/posix/regular_file.h"
#include "platform/user.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A program of the most words a boot stream carries takes some 16 kB as a DSK file; a file that
// goes on for a megabyte before its end is no DSK file.
constexpr size_t kDskReadMax = 1 << 20;

void file_message(const char* format, const char* filename) {
    char text[256];
    std::snprintf(text, sizeof text, format, filename);
    user::message_box(lab.hKIVWnd, text, kLabCaption, MB_OK);
}

// The count of words sent so far, on the standard output when that is a terminal (a windowed
// program's output is seen nowhere else).
void progress(size_t index) {
    std::printf("\r%zu words", index);
    std::fflush(stdout);
}

} // namespace

std::string level16_dsk_path() {
    constexpr const char* kName = "level16.dsk";
    if (access(kName, F_OK) == 0) return kName;
    std::string installed = kernel::program_data_file(kName);
    return access(installed.c_str(), F_OK) == 0 ? installed : kName;
}

int16_t load_DSK(const char* filename) {
    // Only a regular file: a FIFO would hold the window until someone writes to it, a device
    // could be read for ever.
    std::string why;
    const int fd = regular_file::open_for_reading(filename, why);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "r");
    if (!file) {
        if (fd >= 0) close(fd);
        file_message("Could not open file: %s\n", filename);
        return 1;
    }
    reset(); // before the file is examined
    // The whole file is read and checked before the first byte goes out, so that a broken file
    // leaves the unit in its reset rather than with part of a program.
    dsk::Reader reader;
    char chunk[4096];
    size_t n = 0, taken = 0;
    while (!dsk::done(reader) && taken < kDskReadMax && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        dsk::feed(reader, std::string_view(chunk, n));
        taken += n;
    }
    // A file that goes on past the bound without its end is no DSK file.
    const bool unreadable = std::ferror(file) != 0 || (!dsk::done(reader) && taken >= kDskReadMax);
    std::fclose(file);
    if (dsk::finish(reader) != dsk::Error::None || unreadable) {
        file_message("Not a valid DSK file: %s\n", filename);
        return 1;
    }
    const bool shown = isatty(STDOUT_FILENO) == 1;
    SendWordStream(reader.words.data(), reader.words.size(), shown ? progress : nullptr);
    if (shown) std::printf("\r%zu words\n", reader.words.size());
    return 0;
}
