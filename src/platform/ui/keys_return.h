// Where the keys go when a dialog ends: back to the window that was active when it began, and to
// that window's control with the keys, as the platform does when a dialog gives way to its owner.
// CDialog holds one per dialog; no toolkit header here, as every dialog includes this one. UI
// thread only.
#pragma once

#include <memory>

class QWidget;

class KeysReturn {
public:
    KeysReturn();
    ~KeysReturn();
    KeysReturn(const KeysReturn&) = delete;
    KeysReturn& operator=(const KeysReturn&) = delete;

    // Notes the active window and the widget with the keys now; while no window is active,
    // the window and widget the keys last went back to.
    void Note();
    bool IsNoted() const;
    // Whether the keys are the dialog's to give back: it (or no window) has the activation, and
    // the noted window is still shown. Asked while the dialog is still up.
    bool IsDue(const QWidget* dialog) const;
    // Activates the noted window again; its control that had the keys gets them back unless
    // the window chose another one meanwhile. Then it is no longer noted.
    void GiveBack();

private:
    struct Noted;
    std::unique_ptr<Noted> m_noted;
};
