// What the window system has handed the toolkit and the toolkit has not delivered yet: keys
// typed in one burst with the key being handled wait there. UI thread only.
#pragma once

// Delivers the queued window-system events now, and nothing else: no posted event, no timer.
void DeliverQueuedWindowSystemEvents();
