// The scheduler takes a stamp on every plan and tick: the clock must stay cheap.
#include "rtl/System.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_PreciseMSecs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PreciseMSecs());
}
BENCHMARK(BM_PreciseMSecs);

void BM_SteadyClockReference(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockReference);

} // namespace

BENCHMARK_MAIN();
