/*
 * Keeps waiting keys in a fixed ring: head and count are the whole state, and the next free slot
 * follows from them.
 */
#include "graphics/keyqueue.h"

namespace kit {

namespace {
unsigned char ring[KEY_QUEUE_CAPACITY];
int head = 0;  // slot of the oldest key
int count = 0;
}  // namespace

void keysClear() {
    head = 0;
    count = 0;
}

void keysPush(int code) {
    if (count == KEY_QUEUE_CAPACITY) {
        head = (head + 1) % KEY_QUEUE_CAPACITY;
        --count;
    }
    ring[(head + count) % KEY_QUEUE_CAPACITY] = static_cast<unsigned char>(code & 0xFF);
    ++count;
}

bool keysEmpty() { return count == 0; }

int keysCount() { return count; }

int keysPop() {
    if (count == 0) return -1;
    // Read from an unsigned char, so 0-255 and never the -1 of an empty queue.
    int code = ring[head];
    head = (head + 1) % KEY_QUEUE_CAPACITY;
    --count;
    return code;
}

}  // namespace kit
