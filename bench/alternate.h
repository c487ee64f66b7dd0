// Two operations timed in one benchmark loop, one after the other in every
// iteration, so that both see the same machine and cache state. Reports the
// mean time of each in microseconds as "<name>_us" and their ratio (first
// over second) as "ratio".
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

template <class First, class Second>
void TimeAlternately(benchmark::State& state, const std::string& first_name, First&& first,
                     const std::string& second_name, Second&& second) {
  using Clock = std::chrono::steady_clock;
  Clock::duration a{}, b{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    first();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    second();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    a += t1 - t0;
    b += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters[first_name + "_us"] = std::chrono::duration<double, std::micro>(a).count() / n;
  state.counters[second_name + "_us"] = std::chrono::duration<double, std::micro>(b).count() / n;
  state.counters["ratio"] = static_cast<double>(a.count()) / static_cast<double>(b.count());
}
