// The profile store: one parsed document per file, cached and read again when the file changes
// on disk, edited in memory and written back whole through a replacing CFile.
#include "platform/base/profile_store.h"

#include "platform/base/code_page.h"
#include "platform/base/file.h"
#include "platform/base/user_folder.h"
#include "platform/base/utf8.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// A settings file larger than this is not a settings file; it is left alone.
constexpr long long kMaxProfileFileSize = 16LL * 1024 * 1024;

enum class store_kind { ini, user };
enum class ini_encoding { ansi, utf16le, utf16be, utf8 };

// One line of a file. Blank lines, comments and lines that do not parse stay as non-entries with
// their raw text, so that writing the file back does not lose them.
struct profile_line {
    bool entry = false;
    std::u16string key;   // entries only
    std::u16string value; // entries only
    std::u16string raw;   // the line as read; empty for a line made or changed here
};

struct profile_section {
    bool header = false; // false only for the lines before the first section
    std::u16string name;
    std::u16string raw_header;
    std::vector<profile_line> lines;
};

// Identifies one state of a file on disk. Device and inode reveal a file replaced by another of
// the same size and time; a missing file has exists false and zeros, so appearing or vanishing
// also counts as a change.
struct file_stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const file_stamp&) const = default;
};

// Section and key names match without regard to case for ASCII letters only; any other character
// must be identical.
bool same_name(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        WCHAR x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<WCHAR>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<WCHAR>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool profile_is_blank(WCHAR c)
{
    return c == u' ' || c == u'\t';
}

std::u16string trim(std::u16string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && profile_is_blank(s[b]))
        ++b;
    while (e > b && profile_is_blank(s[e - 1]))
        --e;
    return std::u16string(s.substr(b, e - b));
}

// CR LF, a lone CR and a lone LF each end a line, and a final line break adds no empty line:
// "a\r\n\r\nb\n" gives "a", "" and "b". The views point into text, which must outlive them.
std::vector<std::u16string_view> split_lines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The per-user store's escapes keep every text on one line: "\\" then "n", "r", or the
// character itself.
std::u16string escape(std::u16string_view s, std::u16string_view specials)
{
    // With "=" among the specials the key "a=b" becomes "a\=b", so that unescape does not stop at
    // its equals sign; a backslash is doubled whatever the specials are.
    std::u16string out;
    for (WCHAR c : s) {
        if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else {
            if (c == u'\\' || specials.find(c) != std::u16string_view::npos)
                out += u'\\';
            out += c;
        }
    }
    return out;
}

// Unescapes s up to the first unescaped stop character (0: none, as no stored text holds a
// NUL); *end receives its index (npos: not met).
std::u16string unescape(std::u16string_view s, WCHAR stop, size_t* end)
{
    std::u16string out;
    *end = std::u16string_view::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        WCHAR c = s[i];
        // The character after a backslash is consumed here and never compared with stop, which is
        // how an escaped "]" or "=" stays in the text. A backslash at the very end has nothing to
        // escape and stands for itself.
        if (c == u'\\' && i + 1 < s.size()) {
            WCHAR n = s[++i];
            out += n == u'n' ? u'\n' : n == u'r' ? u'\r' : n;
        } else if (c == stop) {
            *end = i;
            return out;
        } else {
            out += c;
        }
    }
    return out;
}

// One settings file in memory. Callers refresh it, look up or change entries, then flush; set and
// erase_section only mark it dirty. It has no lock of its own: the functions below use it while
// holding the lock in profile_state.
class profile_doc {
public:
    profile_doc(std::string path, store_kind kind) : m_path(std::move(path)), m_kind(kind) {}

    // Reads the file again when it changed on disk and holds no unwritten change.
    void refresh()
    {
        file_stamp now = stamp();
        // A dirty document is kept even when the file has changed on disk, since reading it again
        // would drop the edits of an open batch; its next flush then writes over the outside
        // change.
        if (m_loaded && (m_dirty || now == m_stamp))
            return;
        load(now);
    }

    bool readable() const { return m_readable; }
    const std::string& path() const { return m_path; }

    const profile_line* find(std::u16string_view section, std::u16string_view key) const
    {
        const profile_section* s = find_section(section);
        if (!s)
            return nullptr;
        // When a section repeats a key, the first entry is the one read, and set changes that same
        // one.
        for (const profile_line& l : s->lines)
            if (l.entry && same_name(l.key, key))
                return &l;
        return nullptr;
    }

    const profile_section* find_section(std::u16string_view name) const
    {
        for (const profile_section& s : m_sections)
            if (s.header && same_name(s.name, name))
                return &s;
        return nullptr;
    }
    profile_section* find_section(std::u16string_view name)
    {
        return const_cast<profile_section*>(std::as_const(*this).find_section(name));
    }

    // False when the text cannot be stored or (deleting) the key is absent in the user store.
    bool set(std::u16string_view section, std::u16string_view key, const WCHAR* value)
    {
        // The check comes before any change, so a refused text leaves the document as it was. The
        // per-user store needs none, as its escapes can represent these characters.
        if (m_kind == store_kind::ini && !ini_can_hold(section, key, value))
            return false;
        profile_section* s = find_section(section);
        if (!value) {
            if (!s)
                return m_kind == store_kind::ini;
            // Deleting a key that is not there succeeds for an ini file and fails for the per-user
            // store, here as well as for a missing section above.
            for (size_t i = 0; i < s->lines.size(); ++i) {
                if (s->lines[i].entry && same_name(s->lines[i].key, key)) {
                    s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(i));
                    m_dirty = true;
                    return true;
                }
            }
            return m_kind == store_kind::ini;
        }
        if (!s) {
            // The empty raw header makes render build the header line from the name. The push may
            // move the sections, so s is taken again from the vector.
            m_sections.push_back({true, std::u16string(section), {}, {}});
            s = &m_sections.back();
        }
        size_t insert_at = 0;
        for (size_t i = 0; i < s->lines.size(); ++i) {
            profile_line& l = s->lines[i];
            if (!l.entry)
                continue;
            if (same_name(l.key, key)) {
                // Setting the value already stored leaves the document clean, so flush does not
                // touch the file. A real change clears raw, or render would write the old line
                // again.
                if (l.value != value) {
                    l.value = value;
                    l.raw.clear();
                    m_dirty = true;
                }
                return true;
            }
            // Ends up one past the last entry. For the lines "a=1", "b=2", "" it is 2, so a new
            // key lands before the blank line; a section without entries gives 0, directly below
            // the header.
            insert_at = i + 1;
        }
        // New keys follow the section's last key, ahead of the blank lines that part sections.
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(insert_at),
                        {true, std::u16string(key), value, {}});
        m_dirty = true;
        return true;
    }

    bool erase_section(std::u16string_view section)
    {
        for (size_t i = 0; i < m_sections.size(); ++i) {
            if (m_sections[i].header && same_name(m_sections[i].name, section)) {
                m_sections.erase(m_sections.begin() + static_cast<std::ptrdiff_t>(i));
                m_dirty = true;
                return true;
            }
        }
        return m_kind == store_kind::ini;
    }

    // Writes the document when it changed; on failure the next access reads the file again,
    // so that nothing unwritten is reported as stored.
    bool flush()
    {
        if (!m_dirty)
            return true;
        m_dirty = false;
        bool ok = write();
        if (ok) {
            // The new stamp is taken after the write, so that the next refresh does not mistake
            // the store's own write for an outside change and parse the file again.
            m_stamp = stamp();
        } else {
            m_loaded = false;
        }
        return ok;
    }

private:
    file_stamp stamp() const
    {
        file_stamp st;
        struct stat sb;
        if (::stat(m_path.c_str(), &sb) != 0)
            return st;
        st.exists = true;
        st.dev = sb.st_dev;
        st.ino = sb.st_ino;
        st.size = sb.st_size;
        st.mtime_ns = static_cast<long long>(sb.st_mtim.tv_sec) * 1000000000LL + sb.st_mtim.tv_nsec;
        return st;
    }

    // Every field is reset before the file is read, so a failed read leaves an empty, unreadable
    // document and nothing of the earlier contents. The stamp is kept in that case too: the file
    // is not tried again until it changes on disk.
    void load(const file_stamp& st)
    {
        m_loaded = true;
        m_dirty = false;
        m_stamp = st;
        // The one headerless section takes the lines before the first header and guarantees that
        // parse has a last section to append to.
        m_sections.assign(1, profile_section{});
        m_encoding = ini_encoding::utf16le;
        m_readable = true;
        // A missing file is an empty, readable document, so the first write can create it. An ini
        // file made this way is UTF-16 little-endian, from the encoding set above.
        if (!st.exists)
            return;
        std::string bytes;
        if (!read_bytes(bytes)) {
            m_readable = false;
            return;
        }
        std::u16string text;
        if (!decode(bytes, text)) {
            // Text the store cannot read is kept as it is: never written over.
            m_readable = false;
            return;
        }
        parse(text);
    }

    bool read_bytes(std::string& bytes) const
    {
        CFile f;
        if (!f.Open(utf8_to_u16(m_path).c_str(), CFile::modeRead))
            return false;
        ULONGLONG len = f.GetLength();
        if (len > static_cast<ULONGLONG>(kMaxProfileFileSize))
            return false;
        bytes.resize(static_cast<size_t>(len));
        // A short read counts as failure: a file cut while being read would otherwise be taken as
        // complete and later written back without its end.
        return f.Read(bytes.data(), static_cast<UINT>(len)) == len && f.GetError() == 0;
    }

    // False for a text in none of the store's encodings (a per-user store: UTF-8, or UTF-16 with
    // its byte-order mark; an ini file: those or the ANSI code page), one saved by an editor in
    // another code page: it cannot be read, nor written back, without loss.
    bool decode(const std::string& b, std::u16string& text)
    {
        // The bytes are read as unsigned because char may be signed, and 0xFF would then compare
        // as -1 and never match a byte-order mark.
        auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
        const bool utf16le = b.size() >= 2 && u(0) == 0xFF && u(1) == 0xFE;
        const bool utf16be = b.size() >= 2 && u(0) == 0xFE && u(1) == 0xFF;
        if (m_kind == store_kind::user && !utf16le && !utf16be) {
            // An editor's UTF-8 byte-order mark is no part of the text; the store is written
            // back as plain UTF-8.
            const size_t skip =
                b.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF ? 3 : 0;
            return utf8_decode(b.data() + skip, b.size() - skip, true, text).invalid == 0;
        }
        if (utf16le) {
            m_encoding = ini_encoding::utf16le;
            for (size_t i = 2; i + 1 < b.size(); i += 2)
                text += static_cast<WCHAR>(u(i) | (u(i + 1) << 8));
        } else if (utf16be) {
            m_encoding = ini_encoding::utf16be;
            for (size_t i = 2; i + 1 < b.size(); i += 2)
                text += static_cast<WCHAR>((u(i) << 8) | u(i + 1));
        } else if (b.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
            m_encoding = ini_encoding::utf8;
            return utf8_decode(b.data() + 3, b.size() - 3, true, text).invalid == 0;
        } else {
            m_encoding = ini_encoding::ansi;
            return cp_decode(CP_SHIFT_JIS, b.data(), b.size(), true, text).invalid == 0;
        }
        return true;
    }

    void parse(std::u16string_view text)
    {
        for (std::u16string_view raw : split_lines(text)) {
            profile_line line{false, {}, {}, std::u16string(raw)};
            // The parsers push a new section themselves when they meet a header, so the lines that
            // follow go to that section through back().
            if (m_kind == store_kind::user ? parse_user_line(raw, line) : parse_ini_line(raw, line))
                continue; // a section header
            m_sections.back().lines.push_back(std::move(line));
        }
    }

    // True for a section header, which starts a section; else fills line.
    bool parse_ini_line(std::u16string_view raw, profile_line& line)
    {
        std::u16string t = trim(raw);
        if (!t.empty() && t[0] == u'[') {
            // For "[ab]" close is 3 and the name is the 2 characters from index 1. Without a
            // closing bracket the rest of the line is the name.
            size_t close = t.find(u']');
            std::u16string name = trim(std::u16string_view(t).substr(
                1, close == std::u16string::npos ? std::u16string::npos : close - 1));
            m_sections.push_back({true, std::move(name), std::u16string(raw), {}});
            return true;
        }
        size_t eq = t.find(u'=');
        // A line without "=", or with nothing before it, is no entry; it stays in the section as
        // raw text and is written back unchanged.
        if (t.empty() || t[0] == u';' || eq == std::u16string::npos || eq == 0)
            return false;
        line.entry = true;
        line.key = trim(std::u16string_view(t).substr(0, eq));
        line.value = trim(std::u16string_view(t).substr(eq + 1));
        // One pair of matching quotes is taken off, which lets a value keep outer blanks: "' x '"
        // in single quotes gives " x ". The raw line still has the quotes and is written with them
        // until the value changes.
        size_t n = line.value.size();
        if (n >= 2 && (line.value[0] == u'"' || line.value[0] == u'\'') &&
            line.value[n - 1] == line.value[0])
            line.value = line.value.substr(1, n - 2);
        return false;
    }

    bool parse_user_line(std::u16string_view raw, profile_line& line)
    {
        size_t end = 0;
        if (!raw.empty() && raw[0] == u'[') {
            std::u16string name = unescape(raw.substr(1), u']', &end);
            m_sections.push_back({true, std::move(name), std::u16string(raw), {}});
            return true;
        }
        if (raw.empty() || raw[0] == u';' || raw[0] == u'#')
            return false;
        // Unlike the ini form nothing is trimmed here, so blanks around a key or a value belong to
        // it. The search stops at the first unescaped "=": the line "a\=b=c" gives the key "a=b"
        // and the value "c".
        std::u16string key = unescape(raw, u'=', &end);
        if (end == std::u16string_view::npos || key.empty())
            return false;
        size_t unused = 0;
        line.entry = true;
        line.key = std::move(key);
        line.value = unescape(raw.substr(end + 1), 0, &unused);
        return false;
    }

    // An ini file has no escapes, so a text that would read back differently is refused: a line
    // break anywhere, "]" in a section name, "=" in a key, or a key starting like a header or a
    // comment. A null value, which means deletion, needs no check of its own.
    static bool ini_can_hold(std::u16string_view section, std::u16string_view key,
                             const WCHAR* value)
    {
        auto breaks = [](std::u16string_view s) {
            return s.find_first_of(u"\r\n") != std::u16string_view::npos;
        };
        if (breaks(section) || section.find(u']') != std::u16string_view::npos || breaks(key) ||
            key.find(u'=') != std::u16string_view::npos ||
            (!key.empty() && (key[0] == u'[' || key[0] == u';')))
            return false;
        return !value || !breaks(value);
    }

    // Lines not changed here are written from their raw text, which keeps their spacing, quotes
    // and comments; only new or changed entries are built from key and value. Line ends are not
    // kept: each line gets the store's own.
    std::u16string render() const
    {
        const bool user = m_kind == store_kind::user;
        const std::u16string eol = user ? u"\n" : u"\r\n";
        std::u16string out;
        for (const profile_section& s : m_sections) {
            if (s.header) {
                if (!s.raw_header.empty())
                    out += s.raw_header;
                else
                    out += u"[" + (user ? escape(s.name, u"]") : s.name) + u"]";
                out += eol;
            }
            for (const profile_line& l : s.lines) {
                // The test on entry is for blank lines, whose raw text is empty too; without it
                // each would be written as a lone "=".
                if (!l.raw.empty() || !l.entry)
                    out += l.raw;
                else if (user)
                    out += escape(l.key, u"=[;#") + u"=" + escape(l.value, u"");
                else
                    out += l.key + u"=" + l.value;
                out += eol;
            }
        }
        return out;
    }

    std::string encode(const std::u16string& text)
    {
        std::string b;
        auto put16 = [&](bool le) {
            // Writes each 16-bit unit as two bytes: U+3042 becomes 42 30 in little-endian order
            // and 30 42 in big-endian.
            for (WCHAR c : text) {
                char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
                b += le ? lo : hi;
                b += le ? hi : lo;
            }
        };
        if (m_kind == store_kind::user) {
            utf8_encode(text.data(), text.size(), true, b);
            return b;
        }
        if (m_encoding == ini_encoding::ansi) {
            // A text the code page cannot hold turns the file into UTF-16 rather than lose it.
            if (cp_encode(CP_SHIFT_JIS, text.data(), text.size(), true, b).invalid == 0)
                return b;
            b.clear();
            // The change of encoding stays with the document, so later writes are UTF-16 too, even
            // if the text would fit the code page again. After this block the switch never meets
            // the ansi value.
            m_encoding = ini_encoding::utf16le;
        }
        switch (m_encoding) {
        case ini_encoding::utf8:
            b = "\xEF\xBB\xBF";
            utf8_encode(text.data(), text.size(), true, b);
            break;
        case ini_encoding::utf16be:
            b = "\xFE\xFF";
            put16(false);
            break;
        default:
            b = "\xFF\xFE";
            put16(true);
            break;
        }
        return b;
    }

    bool write()
    {
        // An unreadable document is empty in memory, and writing it would replace the user's file
        // with that emptiness.
        if (!m_readable)
            return false;
        std::string bytes = encode(render());
        if (bytes.size() > static_cast<size_t>(kMaxProfileFileSize))
            return false;
        UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::modeReplace;
        // The per-user store is private; a new ini file too, as it may hold saved logins.
        if (m_kind == store_kind::user || !stamp().exists)
            flags |= CFile::modePrivate;
        if (m_kind == store_kind::user) {
            size_t slash = m_path.rfind('/');
            // Only the last folder of the path is made, and the result is not checked: the folder
            // usually exists, and if it could not be made, the Open below fails and reports it.
            if (slash != std::string::npos && slash > 0)
                ::mkdir(m_path.substr(0, slash).c_str(), 0700);
        }
        CFile f;
        if (!f.Open(utf8_to_u16(m_path).c_str(), flags))
            return false;
        if (!f.Write(bytes.data(), static_cast<UINT>(bytes.size()))) {
            f.Abort();
            return false;
        }
        // The result of Close decides too, so an error that shows only when the file is finished
        // is not taken for a stored change.
        return f.Close() != FALSE;
    }

    std::string m_path;
    store_kind m_kind;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_readable = true;
    file_stamp m_stamp;
    ini_encoding m_encoding = ini_encoding::utf16le;
    std::vector<profile_section> m_sections;
};

// Everything the profile functions share, guarded by the one lock. The lock is not recursive:
// helpers that take a profile_state expect it held, while the public functions and read_value take
// it themselves and must not be called under it.
struct profile_state {
    std::mutex lock;
    std::u16string registry_key;
    std::u16string name;
    std::u16string user_folder;
    // Documents stay here when the target changes, so edits of an open batch to an earlier target
    // are still written when it ends. The unique_ptr keeps their addresses stable while the map
    // grows.
    std::map<std::string, std::unique_ptr<profile_doc>> docs;
    // Counts the open batches of the whole process, so a batch on one thread also holds back the
    // writes of other threads.
    int batch_depth = 0;
};

profile_state& state()
{
    static profile_state s;
    return s;
}

std::u16string user_folder_locked(const profile_state& s)
{
    std::u16string folder = s.user_folder.empty() ? user_config_folder() : s.user_folder;
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    return folder;
}

// "MIRET\ORACLE" and "Tarnwick" give "MIRET.ORACLE.Tarnwick.conf": one plain file name.
std::u16string user_store_path_locked(const profile_state& s)
{
    std::u16string name = s.registry_key + u"\\" + s.name;
    for (WCHAR& c : name) {
        if (c == u'\\' || c == u'/')
            c = u'.';
        else if (c < 0x20 || c == u':')
            c = u'_';
    }
    // Without a registry key the joined name starts with the separator: "" and "Tarnwick" give
    // ".Tarnwick", which becomes "Tarnwick" here.
    while (!name.empty() && name[0] == u'.')
        name.erase(0, 1);
    return user_folder_locked(s) + name + u".conf";
}

// The current store's document, read again when its file changed; null without a target.
profile_doc* current_doc(profile_state& s)
{
    std::u16string path;
    store_kind kind = store_kind::ini;
    // A registry key selects the per-user store; without one the profile name itself is the path
    // of an ini file. The kind goes into the document only when it is first made for that path.
    if (!s.registry_key.empty()) {
        path = user_store_path_locked(s);
        kind = store_kind::user;
    } else {
        path = s.name;
    }
    if (path.empty())
        return nullptr;
    std::string key = u16_to_utf8(path);
    auto& doc = s.docs[key];
    if (!doc)
        doc = std::make_unique<profile_doc>(key, kind);
    doc->refresh();
    return doc.get();
}

bool flush_all(profile_state& s)
{
    bool ok = true;
    // flush stands before ok, so that after one failure the remaining documents are still written;
    // the other order would skip them.
    for (auto& [path, doc] : s.docs)
        ok = doc->flush() && ok;
    return ok;
}

std::optional<std::u16string> read_value(LPCWSTR section, LPCWSTR entry)
{
    if (!section || !entry)
        return std::nullopt;
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    profile_doc* doc = current_doc(s);
    const profile_line* l = doc ? doc->find(section, entry) : nullptr;
    if (!l)
        return std::nullopt;
    // The value is copied while the lock is held, because the next access may read the file again
    // and free the line.
    return l->value;
}

// Reads an optional sign, then decimal or 0x digits up to the first other character: " -12abc"
// gives -12, "0x1F" gives 31 and "abc" gives 0. Only an empty or blank text gives the default.
int parse_profile_int(std::u16string_view v, int defaultValue)
{
    size_t i = 0;
    while (i < v.size() && profile_is_blank(v[i]))
        ++i;
    if (i == v.size())
        return defaultValue;
    bool negative = false;
    if (v[i] == u'+' || v[i] == u'-')
        negative = v[i++] == u'-';
    unsigned base = 10;
    if (i + 1 < v.size() && v[i] == u'0' && (v[i + 1] == u'x' || v[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Unsigned arithmetic makes a number that is too large wrap instead of overflowing a signed
    // int: "4294967295" gives -1.
    std::uint32_t n = 0;
    for (; i < v.size(); ++i) {
        WCHAR c = v[i];
        unsigned d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        n = n * base + d;
    }
    if (negative)
        n = 0u - n;
    return static_cast<int>(n);
}

} // namespace

void profile_set_target(LPCWSTR registryKey, LPCWSTR profileName)
{
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    s.registry_key = registryKey ? registryKey : u"";
    s.name = profileName ? profileName : u"";
}

std::u16string profile_registry_key()
{
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    return s.registry_key;
}

std::u16string profile_name()
{
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    return s.name;
}

void profile_set_user_folder(const std::u16string& folder)
{
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    s.user_folder = folder;
}

std::u16string profile_user_store_path()
{
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    return user_store_path_locked(s);
}

std::u16string profile_unreadable_store()
{
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    profile_doc* doc = current_doc(s);
    return doc != nullptr && !doc->readable() ? utf8_to_u16(doc->path()) : std::u16string();
}

int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    std::optional<std::u16string> v = read_value(section, entry);
    return v ? parse_profile_int(*v, defaultValue) : defaultValue;
}

CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    std::optional<std::u16string> v = read_value(section, entry);
    return v ? CString(std::move(*v)) : CString(defaultValue);
}

BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    if (!section)
        return FALSE;
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    profile_doc* doc = current_doc(s);
    if (!doc || !doc->readable())
        return FALSE;
    bool ok = entry ? doc->set(section, entry, value) : doc->erase_section(section);
    if (!ok)
        return FALSE;
    // Inside a batch the change stays in memory and TRUE means only that it was accepted; whether
    // it reached the disk is told by the Commit that ends the last open batch.
    return s.batch_depth > 0 || doc->flush() ? TRUE : FALSE;
}

BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    if (!entry)
        return FALSE;
    CString text;
    text.Format(u"%d", value);
    // No lock is taken here, as WriteProfileString takes it and a second lock by the same thread
    // would hang.
    return WriteProfileString(section, entry, text);
}

BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>* data)
{
    data->clear();
    std::optional<std::u16string> v = read_value(section, entry);
    // Each byte takes two letters, so an odd length cannot come from WriteProfileBinary. An empty
    // value is valid and gives TRUE with no data.
    if (!v || v->size() % 2 != 0)
        return FALSE;
    for (size_t i = 0; i < v->size(); i += 2) {
        WCHAR lo = (*v)[i], hi = (*v)[i + 1];
        if (lo < u'A' || lo > u'P' || hi < u'A' || hi > u'P') {
            data->clear();
            return FALSE;
        }
        data->push_back(static_cast<BYTE>(((hi - u'A') << 4) | (lo - u'A')));
    }
    return TRUE;
}

BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes)
{
    if (!entry || (bytes > 0 && !data))
        return FALSE;
    std::u16string text;
    text.reserve(static_cast<size_t>(bytes) * 2);
    for (UINT i = 0; i < bytes; ++i) {
        // The low half of the byte goes first, as a letter from A to P: 0x3A becomes "KD", with K
        // for 10 and D for 3. GetProfileBinary must read the halves in the same order.
        text += static_cast<WCHAR>(u'A' + (data[i] & 0x0F));
        text += static_cast<WCHAR>(u'A' + (data[i] >> 4));
    }
    return WriteProfileString(section, entry, text.c_str());
}

std::vector<profile_entry> profile_read_section(LPCWSTR section)
{
    std::vector<profile_entry> out;
    if (!section)
        return out;
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    profile_doc* doc = current_doc(s);
    const profile_section* sec = doc ? doc->find_section(section) : nullptr;
    if (!sec)
        return out;
    for (const profile_line& l : sec->lines)
        if (l.entry)
            out.push_back({l.key, l.value});
    return out;
}

CProfileBatch::CProfileBatch()
{
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    ++s.batch_depth;
}

CProfileBatch::~CProfileBatch()
{
    Commit();
}

BOOL CProfileBatch::Commit()
{
    if (!m_open)
        return TRUE;
    // Cleared before the count goes down, so that the destructor's Commit after an explicit one
    // does not count the batch twice.
    m_open = false;
    profile_state& s = state();
    std::lock_guard guard(s.lock);
    // Only the end of the last open batch writes: with two nested ones the inner Commit lowers the
    // count from 2 to 1 and returns TRUE with nothing on disk yet.
    if (--s.batch_depth > 0)
        return TRUE;
    return flush_all(s) ? TRUE : FALSE;
}
