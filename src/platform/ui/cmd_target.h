// CCmdTarget: what can receive commands. A class states its command handlers in a table
// (BEGIN_MESSAGE_MAP ... ON_COMMAND ... END_MESSAGE_MAP); OnCmdMsg looks an id up in the
// class's table and then its bases', and the frames route a command along view, document,
// frames and application. CCmdUI carries the state an update handler decides for one menu
// item, toolbar button or status pane. CRuntimeClass lets templates and splitters create
// objects by class. UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// A class that templates and splitters can create and test objects against.
struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)(); // null: not creatable by class
    bool (*m_pfnIsInstance)(const CCmdTarget*);
    // Null when the class cannot be created by class.
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

template <class T> const CRuntimeClass* RuntimeClassOf()
{
    static const CRuntimeClass runtimeClass{
        typeid(T).name(),
        [] {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                return +[]() -> CCmdTarget* { return new T; };
            else
                return static_cast<CCmdTarget* (*)()>(nullptr);
        }(),
        [](const CCmdTarget* object) { return dynamic_cast<const T*>(object) != nullptr; }};
    return &runtimeClass;
}
#define RUNTIME_CLASS(T) RuntimeClassOf<T>()

// Notification codes OnCmdMsg is asked with: a command, or its update handler.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;
// The extra of a CN_COMMAND request that only asks whether a handler exists.
inline void* const kCmdQueryOnly = reinterpret_cast<void*>(1);

// One row of a command table.
struct CommandEntry {
    int code = 0;   // CN_COMMAND, CN_UPDATE_COMMAND_UI or a control notification code
    UINT first = 0; // id range, inclusive; first 0 and last 0 end the table
    UINT last = 0;
    void (*invoke)(CCmdTarget* target, UINT id, CCmdUI* ui) = nullptr;
};

struct CommandMap {
    const CommandMap* (*base)(); // null for the root
    const CommandEntry* entries; // ended by an entry with invoke null
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler of id for code from this object's table (extra: the CCmdUI of an update
    // request; for CN_COMMAND, kCmdQueryOnly asks whether a handler exists without running it).
    // TRUE when a handler took it. Frames and views extend it to route further.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra);

    static const CommandMap* GetThisMessageMap();
    virtual const CommandMap* GetMessageMap() const { return GetThisMessageMap(); }
};

// What an update handler sees: the item's id and where it lives, and the calls that change it.
// The caller applies the result to its menu item, button or pane.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;             // position in the menu, toolbar or status bar
    CMenu* m_pMenu = nullptr;      // the menu being updated, or null
    CWnd* m_pOther = nullptr;      // the toolbar or status bar being updated, or null
    BOOL m_bEnableChanged = FALSE; // some handler ran
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCWSTR text);
    // A handler that wants the next target to decide too.
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks target for this item's state; with disableIfNoHandler an item no handler knows is
    // disabled. TRUE when a handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    // The state the handlers left, for callers that apply what was set.
    BOOL m_bEnabled = TRUE;
    bool m_bEnableSet = false;
    int m_nCheck = 0;
    bool m_bCheckSet = false;
    bool m_bRadio = false;
    bool m_bTextSet = false;
    std::u16string m_strText;
};

// The table macros. DECLARE_MESSAGE_MAP goes into the class, the table into a source file:
//   BEGIN_MESSAGE_MAP(CMyView, CView)
//       ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
//       ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
//   END_MESSAGE_MAP()
#define DECLARE_MESSAGE_MAP()                                                                      \
public:                                                                                            \
    static const CommandMap* GetThisMessageMap();                                                  \
    const CommandMap* GetMessageMap() const override                                               \
    {                                                                                              \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
                                                                                                   \
protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const CommandMap* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static const CommandEntry entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    CommandEntry                                                                                   \
    {                                                                                              \
    }                                                                                              \
    }                                                                                              \
    ;                                                                                              \
    static const CommandMap map{&TheBaseClass::GetThisMessageMap, entries};                        \
    return &map;                                                                                   \
    }

#define ON_COMMAND(id, memberFn)                                                                   \
    CommandEntry{CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),                         \
                 [](CCmdTarget* t, UINT, CCmdUI*) { static_cast<ThisClass*>(t)->memberFn(); }},
#define ON_COMMAND_RANGE(idFirst, idLast, memberFn)                                                \
    CommandEntry{                                                                                  \
        CN_COMMAND, static_cast<UINT>(idFirst), static_cast<UINT>(idLast),                         \
        [](CCmdTarget* t, UINT nID, CCmdUI*) { static_cast<ThisClass*>(t)->memberFn(nID); }},
#define ON_UPDATE_COMMAND_UI(id, memberFn)                                                         \
    CommandEntry{                                                                                  \
        CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id),                        \
        [](CCmdTarget* t, UINT, CCmdUI* ui) { static_cast<ThisClass*>(t)->memberFn(ui); }},
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFn)                                      \
    CommandEntry{                                                                                  \
        CN_UPDATE_COMMAND_UI, static_cast<UINT>(idFirst), static_cast<UINT>(idLast),               \
        [](CCmdTarget* t, UINT, CCmdUI* ui) { static_cast<ThisClass*>(t)->memberFn(ui); }},
// A control's notification (WM_COMMAND with the code in the high word).
#define ON_CONTROL(code, id, memberFn)                                                             \
    CommandEntry{static_cast<int>(code), static_cast<UINT>(id), static_cast<UINT>(id),             \
                 [](CCmdTarget* t, UINT, CCmdUI*) { static_cast<ThisClass*>(t)->memberFn(); }},
