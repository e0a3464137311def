// The per-user data folder ($XDG_DATA_HOME/tarnwick, else ~/.local/share/tarnwick) that takes
// the files the program would write into its own folder when that folder is not writable.
// Any thread may call.
#pragma once

#include <string>

// The folder with a final '/', made (mode 0700) when missing; empty when it cannot be made.
std::u16string user_data_folder();
