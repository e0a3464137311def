// Mnemonics of a dialog's controls, as the platform's dialogs take them: Alt+letter, or the
// plain letter while a button has the keys, presses the button whose text marks that letter
// with "&" (a check box or radio button also takes the focus) or moves the focus to the control
// after the label that marks it; when several controls mark the letter, it only moves the focus
// to the next of them. An Alt+letter no control marks types nothing into a dialog's box. CDialog
// offers its key presses here before dispatch. UI thread only.
#pragma once

#include "platform/ui/wnd.h"

class CDialog;

// True when msg, a key press offered to a top-level dialog, was one of its mnemonics and acted.
bool PressDialogMnemonic(CDialog* dialog, const MSG& msg);
