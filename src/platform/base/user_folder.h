// The per-user folders: the data folder ($XDG_DATA_HOME/tarnwick, else ~/.local/share/tarnwick)
// takes the files the program would write into its own folder when that folder is not
// writable; the configuration folder ($XDG_CONFIG_HOME/tarnwick, else ~/.config/tarnwick) holds
// the per-user settings. Any thread may call.
#pragma once

#include <string>

// The folder with a final '/', made with its missing parents (mode 0700); empty when it cannot
// be made.
std::u16string user_data_folder();
// The same for the configuration folder.
std::u16string user_config_folder();
