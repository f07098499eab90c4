// The typed-key queue: first in, first out, at most 255 waiting keys, the
// oldest dropped when one more arrives.
#pragma once

namespace kit {

constexpr int KEY_QUEUE_CAPACITY = 255;

void keysClear();
// Queues a code 0-255 (other values are taken modulo 256).
void keysPush(int code);
bool keysEmpty();
int keysCount();
// Removes and returns the oldest key; -1 when none is waiting.
int keysPop();

}  // namespace kit
