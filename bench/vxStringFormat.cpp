// String formatting and text conversion against the C library doing the same
// job. Each pair runs in the same process; the ratio printed at the end is
// our time over the baseline's. The texts are ASCII, the only text the C
// library converts in the default C locale.

#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

void NarrowFormatOurs(benchmark::State& state)
{
    vxString::CString text;
    for (auto _ : state) {
        text.format("%s: %d items in %.2f ms", "qolm.ak.plst.Dictionary", 1234, 5.678);
        benchmark::DoNotOptimize(text.asChar());
    }
}

void NarrowFormatBaseline(benchmark::State& state)
{
    std::string text;
    for (auto _ : state) {
        char buffer[256];
        int n = std::snprintf(buffer, sizeof buffer, "%s: %d items in %.2f ms", "qolm.ak.plst.Dictionary", 1234, 5.678);
        text.assign(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(text.data());
    }
}

void WideFormatOurs(benchmark::State& state)
{
    vxString::IString text;
    for (auto _ : state) {
        text.format("%S.%d", L"/home/user/.local/share/Plasmor/QRTMP", 4242);
        benchmark::DoNotOptimize(text.asWChar());
    }
}

void WideFormatBaseline(benchmark::State& state)
{
    std::wstring text;
    for (auto _ : state) {
        // The C library's wide formatter with a wide format, as ours gets
        // after converting the narrow one.
        wchar_t buffer[256];
        int n = std::swprintf(buffer, 256, L"%S.%d", L"/home/user/.local/share/Plasmor/QRTMP", 4242);
        text.assign(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(text.data());
    }
}

const char* const kPath = "/home/user/.local/share/Plasmor/Projects/Vexling sculpt 12.plasmor";

void PathRoundTripOurs(benchmark::State& state)
{
    for (auto _ : state) {
        vxString::IString path(kPath, vxString::Locale);
        benchmark::DoNotOptimize(path.asMultibyte(vxString::Locale));
    }
}

void PathRoundTripBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        size_t count = std::mbstowcs(nullptr, kPath, 0);
        std::wstring wide(count + 1, L'\0');
        std::mbstowcs(wide.data(), kPath, count + 1);
        size_t bytes = std::wcstombs(nullptr, wide.c_str(), 0);
        std::string narrow(bytes + 1, '\0');
        std::wcstombs(narrow.data(), wide.c_str(), bytes + 1);
        benchmark::DoNotOptimize(narrow.data());
    }
}

BENCHMARK(NarrowFormatOurs);
BENCHMARK(NarrowFormatBaseline);
BENCHMARK(WideFormatOurs);
BENCHMARK(WideFormatBaseline);
BENCHMARK(PathRoundTripOurs);
BENCHMARK(PathRoundTripBaseline);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / baseline (real time; below 1 is faster)\n");
    for (const std::string name : {"NarrowFormat", "WideFormat", "PathRoundTrip"})
        vxBench::printRatio(name, reporter.time(name + "Ours"), reporter.time(name + "Baseline"));
    return 0;
}
