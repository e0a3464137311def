// A service the text layer may use.
#pragma once
