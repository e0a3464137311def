// How a close of several documents is going, read by each document's close query: the main
// window's close and the close-all commands set it, the query's "save all" and "save none"
// answers move it on. UI thread only.
#pragma once

inline constexpr int CLOSE_ALL_STATE_NONE = 0;
inline constexpr int CLOSE_ALL_STATE_CLOSING = 1;
inline constexpr int CLOSE_ALL_STATE_SAVE_ALL = 2;
inline constexpr int CLOSE_ALL_STATE_SAVE_NONE = 3;

extern int g_close_all_state;
