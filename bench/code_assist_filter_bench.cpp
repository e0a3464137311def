// One keystroke into an editor whose completion popup holds 200,000 candidates: the character
// is typed (or deleted), the candidates are matched against the typed word and the popup is
// narrowed (incremental search) or re-marked (marking mode) and painted. Each iteration is one
// key of the cycle "d", "e", "p", Backspace x 3, so the typed word grows to three letters and
// shrinks back; each is timed from the key to the popup's paint, and the median and the 90th
// percentile of those times are given beside the mean, and the same of the main thread's processor
// time, the steadier figure on a busy machine. The peer: a plain loop that narrows the
// same names by the same typed word into a new list, with nothing shown.
// Run by hand: build/release/bin/code_assist_filter_bench (offscreen, no display needed).
#include "controls/edit/code_assist_edit_ctrl.h"
#include "platform/base/virtual_keys.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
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

    const std::vector<std::u16string>& Names() const { return m_names; }

private:
    std::vector<std::u16string> m_names;
};

// The median and the 90th percentile of the keys' times, in milliseconds, under the given names.
void KeyPercentiles(benchmark::State& state, std::vector<double> ms, const char* p50,
                    const char* p90)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters[p50] = ms[ms.size() / 2];
    state.counters[p90] = ms[ms.size() * 9 / 10];
}

// Processor time of the calling thread, in milliseconds: on a busy machine the steadier figure.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

const char16_t kCycle[] = {u'd', u'e', u'p', 0, 0, 0}; // 0: Backspace

// One key of the cycle an iteration, each timed from the press to press's return.
template <class Press> void TimeKeys(benchmark::State& state, Press press)
{
    std::vector<double> ms, cpuMs;
    size_t next = 0;
    for (auto _ : state) {
        const char16_t key = kCycle[next];
        next = (next + 1) % std::size(kCycle);
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadMilliseconds();
        press(key);
        cpuMs.push_back(ThreadMilliseconds() - cpu0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    KeyPercentiles(state, std::move(ms), "p50_ms", "p90_ms");
    KeyPercentiles(state, std::move(cpuMs), "cpu_p50_ms", "cpu_p90_ms");
}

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
    parent.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    TimeKeys(state, [&edit](char16_t key) {
        if (key == 0)
            edit.SendMessage(WM_KEYDOWN, VK_BACK, 0);
        else
            edit.SendMessage(WM_CHAR, key, 0);
        edit.m_popup.UpdateWindow();
        edit.UpdateWindow();
        QApplication::processEvents();
        benchmark::DoNotOptimize(edit.m_popup.GetShownList()->GetRowCount());
    });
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

// The peer: the same names narrowed by the same typed word in a plain loop.
void BM_PlainLoopFilter(benchmark::State& state)
{
    const ManyCandidates names;
    std::u16string typed;
    std::vector<const std::u16string*> shown;
    TimeKeys(state, [&](char16_t key) {
        if (key == 0)
            typed.pop_back();
        else
            typed += static_cast<char16_t>(key - u'a' + u'A');
        shown.clear();
        for (const std::u16string& name : names.Names())
            if (name.compare(0, typed.size(), typed) == 0)
                shown.push_back(&name);
        benchmark::DoNotOptimize(shown.size());
    });
}
BENCHMARK(BM_PlainLoopFilter)->Unit(benchmark::kMillisecond);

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
