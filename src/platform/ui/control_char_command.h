// The editing command a control character stands for: Ctrl with a letter arrives in WM_CHAR as
// the letter's control code (Ctrl+A 1, Ctrl+C 3, Ctrl+V 22, Ctrl+X 24, Ctrl+Y 25, Ctrl+Z 26),
// which the edit and grid controls act on when their Ctrl keys are on.
#pragma once

#include "platform/base/win_types.h"

enum class ControlCharCommand { None, SelectAll, Copy, Paste, Cut, Redo, Undo };

inline ControlCharCommand ControlCharCommandOf(UINT ch)
{
    switch (ch) {
    case 1:
        return ControlCharCommand::SelectAll;
    case 3:
        return ControlCharCommand::Copy;
    case 22:
        return ControlCharCommand::Paste;
    case 24:
        return ControlCharCommand::Cut;
    case 25:
        return ControlCharCommand::Redo;
    case 26:
        return ControlCharCommand::Undo;
    default:
        return ControlCharCommand::None;
    }
}
