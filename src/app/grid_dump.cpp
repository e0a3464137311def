// The grid dump a test of the running program reads: with TARNWICK_GRID_DUMP naming a file, the
// program looks at the active document's result a few times a second and writes it there
// (column names, then one line per row, cells separated by tabs, UTF-8) when it changed. The
// file is replaced whole, so a reader never sees half of it.
#include "app/pevrane_app.h"
#include "document/pevrane_doc.h"
#include "oracle/oci_dataset.h"
#include "platform/base/utf8.h"
#include "platform/ui/frame_wnd.h"

#include <QTimer>

#include <cstdio>
#include <string>

namespace {

constexpr int kGridDumpIntervalMs = 200;

CString DatasetText(const oci_dataset* ds)
{
    std::u16string text;
    for (int c = 0; c < ds->col_cnt; ++c) {
        if (c > 0)
            text += u'\t';
        text += ds->cols[c].wname;
    }
    text += u'\n';
    for (int r = 0; r < ds->row_cnt; ++r) {
        for (int c = 0; c < ds->col_cnt; ++c) {
            if (c > 0)
                text += u'\t';
            text += oci_get_data(ds, r, c);
        }
        text += u'\n';
    }
    return text.c_str();
}

bool WriteWhole(const CString& path, const CString& text)
{
    const std::string target = u16_to_utf8(path.GetString());
    const std::string temporary = target + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::string bytes = u16_to_utf8(text.GetString());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

} // namespace

void CPevraneApp::StartGridDump(const CString& path)
{
    m_gridDumpPath = path;
    m_gridDumpTimer = std::make_unique<QTimer>();
    QObject::connect(m_gridDumpTimer.get(), &QTimer::timeout,
                     [this]() { WriteGridDumpIfChanged(); });
    m_gridDumpTimer->start(kGridDumpIntervalMs);
}

void CPevraneApp::WriteGridDumpIfChanged()
{
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    auto* doc = frame != nullptr ? dynamic_cast<CPevraneDoc*>(frame->GetActiveDocument()) : nullptr;
    if (doc == nullptr || doc->IsRunning() || doc->m_dataset == nullptr)
        return;
    const CString text = DatasetText(doc->m_dataset);
    if (text == m_lastGridDump)
        return;
    if (WriteWhole(m_gridDumpPath, text))
        m_lastGridDump = text;
}
