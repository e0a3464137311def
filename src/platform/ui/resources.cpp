// The resource tables and the icon folder.
#include "platform/ui/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <map>
#include <mutex>

namespace {

// Holds the registered strings, accelerator tables and toolbar lists in three maps by id, all
// guarded by this one lock. Registering replaces what an id held before, and look-ups hand out
// copies, so a caller keeps no reference into a map after the lock is released. Icons bypass the
// maps and are looked for on disk at each call.
std::mutex g_resources_lock;
std::map<UINT, std::u16string> g_strings;
std::map<UINT, std::vector<ACCEL>> g_accelerators;
std::map<UINT, std::vector<UINT>> g_toolbars;

QString IconFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("data/icons");
}

} // namespace

void RegisterStringResource(UINT id, std::u16string text)
{
    std::lock_guard<std::mutex> guard(g_resources_lock);
    g_strings[id] = std::move(text);
}

BOOL AfxLoadString(UINT id, CString& text)
{
    std::lock_guard<std::mutex> guard(g_resources_lock);
    auto it = g_strings.find(id);
    text = it == g_strings.end() ? CString() : CString(it->second);
    return it != g_strings.end() ? TRUE : FALSE;
}

BOOL AfxExtractSubString(CString& field, LPCWSTR text, int index, WCHAR separator)
{
    field.Empty();
    if (text == nullptr || index < 0)
        return FALSE;
    std::u16string_view rest(text);
    // Each round drops one field and its separator. For "a\nb\nc" and index 1, "a\n" goes and
    // "b\nc" is left; running out of separators means the field does not exist.
    for (; index > 0; --index) {
        size_t at = rest.find(separator);
        if (at == std::u16string_view::npos)
            return FALSE;
        rest.remove_prefix(at + 1);
    }
    // The last field has no separator after it; find then gives npos and substr takes all that is
    // left. An empty field that exists still returns TRUE, as field 1 of "a\n\nb" does.
    field = CString(rest.substr(0, rest.find(separator)));
    return TRUE;
}

void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> entries)
{
    std::lock_guard<std::mutex> guard(g_resources_lock);
    g_accelerators[id] = std::move(entries);
}

HACCEL LoadAccelerators(UINT id)
{
    // Copied inside the inner block so that the lock is free again before the table is created.
    std::vector<ACCEL> entries;
    {
        std::lock_guard<std::mutex> guard(g_resources_lock);
        auto it = g_accelerators.find(id);
        if (it == g_accelerators.end())
            return nullptr;
        entries = it->second;
    }
    return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

void RegisterToolBarResource(UINT id, std::vector<UINT> buttons)
{
    std::lock_guard<std::mutex> guard(g_resources_lock);
    g_toolbars[id] = std::move(buttons);
}

BOOL LoadToolBarResource(UINT id, std::vector<UINT>* buttons)
{
    std::lock_guard<std::mutex> guard(g_resources_lock);
    auto it = g_toolbars.find(id);
    // On failure the caller's list is left as it was, unlike AfxLoadString, which empties its
    // text.
    if (it == g_toolbars.end())
        return FALSE;
    *buttons = it->second;
    return TRUE;
}

QIcon LoadResourceIcon(UINT id)
{
    QString path = QDir(IconFolder()).filePath(QString::number(id) + ".png");
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}
