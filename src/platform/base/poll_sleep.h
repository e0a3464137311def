// The sleep between two looks of a worker's poll loop (a statement still running, a cancel
// dialog paused). One process-wide sleeper that tests replace, so that they see every round and
// stand in for the time that would pass instead of waiting for it. Any thread may sleep; set
// the sleeper only while no worker polls.
#pragma once

#include <chrono>

void poll_sleep(std::chrono::milliseconds ms);

using PollSleeper = void (*)(std::chrono::milliseconds ms);
// nullptr returns to the real sleep.
void poll_sleep_set(PollSleeper sleeper);
