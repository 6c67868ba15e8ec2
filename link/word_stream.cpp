// The boot stream of a program of words, framed while it is sent.
#include "link/word_stream.h"

#include "link/boot_stream.h"
#include "link/link.h"

bool SendWordStream(const uint16_t* words, size_t n, void (*before_word)(size_t index)) {
    if (n < 1 || n > boot::kMaxWords) return false;
    ixmit(boot::header_word1(n));
    ixmit(boot::header_word2(n));
    uint16_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        if (before_word) before_word(i);
        ixmit(words[i]);
        sum = uint16_t(sum + words[i]);
    }
    ixmit(sum);
    cxmit(boot::kTerminator);
    return true;
}
