// One keystroke into an editor whose completion popup holds 200,000 candidates: the character
// is typed (or deleted), the candidates are matched against the typed word and the popup is
// narrowed (incremental search) or re-marked (marking mode). Each iteration is one key of the
// cycle "d", "e", "p", Backspace x 3, so the typed word grows to three letters and shrinks back.
// Run by hand: build/release/bin/code_assist_filter_bench (offscreen, no display needed).
#include "controls/edit/code_assist_edit_ctrl.h"
#include "platform/base/virtual_keys.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCandidates = 200000;

// Column-like names: a random three-letter start, an underscore and a number, so that each
// first letter picks about a 26th of the list and each further letter narrows it again.
class ManyCandidates : public CCodeAssistListMaker {
public:
    ManyCandidates()
    {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> letter(0, 25);
        m_names.reserve(kCandidates);
        for (int i = 0; i < kCandidates; ++i) {
            std::u16string name;
            for (int k = 0; k < 3; ++k)
                name += static_cast<char16_t>(u'A' + letter(random));
            name += u"_";
            for (char c : std::to_string(i))
                name += static_cast<char16_t>(c);
            m_names.push_back(std::move(name));
        }
    }

    int MakeList(CCodeAssistData* list, CEditData*) override
    {
        list->Reset(FALSE);
        for (const auto& name : m_names)
            list->AddCandidate(name.c_str(), u"NUMBER", nullptr);
        return 1;
    }

private:
    std::vector<std::u16string> m_names;
};

class TriggerEdit : public CCodeAssistEditCtrl {
public:
    BOOL IsAutoPopupChar(WCHAR ch) override { return ch == u'.'; }
};

void BM_KeystrokeFilter(benchmark::State& state)
{
    CWnd parent;
    parent.Create(nullptr, u"bench", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0);
    CEditData text;
    text.SetText(u"EMP");
    text.MoveCaretToEnd();
    ManyCandidates maker;
    TriggerEdit edit;
    edit.m_pData = &text;
    edit.m_pListMaker = &maker;
    edit.m_autoPopup = 1;
    edit.m_incrementalSearch = static_cast<int>(state.range(0));
    edit.m_greyCandidates = 1;
    edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 1);
    edit.SetFocus();
    edit.SendMessage(WM_CHAR, u'.', 0);
    if (!edit.m_popupShown || edit.m_candidates.GetRowCount() != kCandidates) {
        state.SkipWithError("the popup did not open with every candidate");
        return;
    }
    const UINT keys[] = {u'd', u'e', u'p', VK_BACK, VK_BACK, VK_BACK};
    size_t next = 0;
    for (auto _ : state) {
        const UINT key = keys[next];
        next = (next + 1) % std::size(keys);
        if (key == VK_BACK)
            edit.SendMessage(WM_KEYDOWN, VK_BACK, 0);
        else
            edit.SendMessage(WM_CHAR, key, 0);
        benchmark::DoNotOptimize(edit.m_popup.GetShownList()->GetRowCount());
    }
    if (!edit.m_popupShown)
        state.SkipWithError("the popup closed while typing");
    state.counters["candidates"] = kCandidates;
    edit.DestroyWindow();
}
BENCHMARK(BM_KeystrokeFilter)
    ->ArgName("incremental")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
