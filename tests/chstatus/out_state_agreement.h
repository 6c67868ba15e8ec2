// Whether the modifier's table, the blocks it sends and the file it saves say the same of an
// output state: the sent blocks decode to the table's items, and the saved file loads them back.
#pragma once

#include "chstatus/chmodify.h"
#include "chstatus/cst_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Encodes both subframes of an output state into blocks and decodes them as received ones, and
// separately writes the state to file text and reads that into a second state. It then compares
// the results row by row, in the consumer or professional table chosen by out.professional, and
// re-encodes the loaded state to compare whole blocks. The first difference ends the check with a
// message that counts subframes from 1.
inline testing::AssertionResult TableBlockAndFileAgree(const OutStateT& out) {
    const int rows = out.professional ? PRO_ITEM_ROWS : CON_ITEM_ROWS;
    uint8_t blocks[2][CH_BLOCK];
    for (int sf = 0; sf < 2; ++sf) ChModify_Block(out, sf, blocks[sf]);
    InStateT sent{};
    ChModify_Decode(sent, blocks[0], blocks[1], 0, 0);
    std::string file;
    Cst_Write(out, file);
    OutStateT loaded;
    ChModify_DefaultOut(loaded);
    if (!Cst_Read(loaded, file)) return testing::AssertionFailure() << "the saved file does not load";
    for (int sf = 0; sf < 2; ++sf) {
        const uint16_t* table = out.professional ? out.sf[sf].pro : out.sf[sf].con;
        const uint16_t* reloaded = out.professional ? loaded.sf[sf].pro : loaded.sf[sf].con;
        for (int row = 1; row <= rows; ++row) {
            char shown[CH_VALUE_LEN], decoded[CH_VALUE_LEN];
            ChModify_OutText(out, sf, row, shown);
            ChModify_InText(sent, sf, row, decoded);
            // Text and item number are both compared, so two items that read alike but have
            // different numbers still count as a difference.
            if (std::strcmp(shown, decoded) != 0 || sent.sf[sf].sel[row] != table[row])
                return testing::AssertionFailure() << "subframe " << sf + 1 << " row " << row << ": the table shows \""
                                                   << shown << "\", the block sent says \"" << decoded << "\"";
            if (reloaded[row] != table[row])
                return testing::AssertionFailure() << "subframe " << sf + 1 << " row " << row << ": the table shows \""
                                                   << shown << "\", the saved file loads item " << reloaded[row];
        }
        // The dialog offers the word lengths of this family.
        if (out.professional && out.sf[sf].mainaudio != sent.sf[sf].mainaudio)
            return testing::AssertionFailure() << "subframe " << sf + 1 << ": main-audio flag " << out.sf[sf].mainaudio
                                               << ", the block sent says " << sent.sf[sf].mainaudio;
        // The row loop covers rows 1 to the family's row count; encoding the loaded state again
        // also catches a loss outside those rows that changes a block.
        uint8_t again[CH_BLOCK];
        ChModify_Block(loaded, sf, again);
        if (std::memcmp(again, blocks[sf], CH_BLOCK) != 0)
            return testing::AssertionFailure() << "subframe " << sf + 1 << ": the saved file sends another block";
    }
    return testing::AssertionSuccess();
}
