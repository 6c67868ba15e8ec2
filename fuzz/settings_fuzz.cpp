// "KIV1.INI" as any text: reading never goes wrong, the same text read in two pieces gives the
// same settings, and settings written and read again are the same settings.
#include "base/settings_file.h"
#include "fuzz/fuzz_check.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Settings whole;
    parse_settings(text, whole);
    const std::string written = format_settings(whole);

    Settings pieces;
    SettingsReader reader;
    const size_t cut = size ? data[0] % (size + 1) : 0;
    settings_feed(reader, text.substr(0, cut), pieces);
    settings_feed(reader, text.substr(cut), pieces);
    settings_finish(reader, pieces);
    FUZZ_CHECK(format_settings(pieces) == written);

    Settings again;
    parse_settings(written, again);
    FUZZ_CHECK(format_settings(again) == written);
    return 0;
}
