// The one receive loop of every function: drains the open port's receive queue in blocks and
// hands each byte, in order, to the function's parser.
#pragma once

#include <cstdint>

// Clears the port's error state: what the driver reported since the last notification is not
// this notification's. Every receive operation calls it (through Drain_Port) before reading.
void Port_ClearError();

// Takes up to size bytes from the open port's receive queue into buffer and returns how many.
// A read that reports a pending driver error has taken its bytes all the same: the error is
// cleared and the bytes count. 0 when the queue is empty or no port is open (idComDev -1, or a
// port that was closed under the caller): both end a drain the same way.
int Port_ReadBlock(uint8_t* buffer, int size);

// Bytes read per block; a notification usually finds one or a few records waiting.
constexpr int kDrainBlock = 256;

// One serial notification: clears the error state, then reads the queue block by block until it
// is empty and calls take(byte) for every byte. take may draw, and may close the port (the next
// read then ends the drain). Returns the number of bytes handed on; 0 means the queue was empty
// or the port closed.
template <class Take> long Drain_Port(Take&& take) {
    Port_ClearError();
    long total = 0;
    uint8_t block[kDrainBlock];
    for (int n; (n = Port_ReadBlock(block, kDrainBlock)) > 0; total += n)
        for (int i = 0; i < n; ++i) take(block[i]);
    return total;
}
