#pragma once

namespace orvenda::bench {

// Registers every benchmark, in the order they run. Needs TheEnvironment().
void RegisterBenchmarks();

}  // namespace orvenda::bench
