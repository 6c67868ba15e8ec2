// Which record generator each booted program runs: the one place that knows every program's
// records, above the generators themselves.
#pragma once

#include "unit/records.h"

#include <cstdint>
#include <memory>

namespace unit {

struct Options;
// The program's record generator; null for programs that only answer or stay quiet. A generator
// may read the options live (they change with the commands); they must outlive it. Without
// options the defaults are used.
std::unique_ptr<RecordGenerator> make_generator(uint16_t program, const Options& options);
std::unique_ptr<RecordGenerator> make_generator(uint16_t program);

} // namespace unit
