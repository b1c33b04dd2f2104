// oakstone-world rng SEED COUNT [--below N | --range A B | --bytes]: prints draws of the
// seeded generator one per line, to check sequences against other builds and machines.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "platform/core/random.h"
#include "world/commands.h"

namespace oak::tools {
namespace {

struct RngArgs {
  int32_t seed = 0;
  int64_t count = 0;
  int32_t below = 0;
  std::vector<int32_t> range;
};

// Lines are gathered in a buffer and written in large pieces: a million draws would
// otherwise cost a million writes.
class LinePrinter {
 public:
  ~LinePrinter() { Flush(); }
  void Print(int64_t value) {
    fmt::format_to(std::back_inserter(buffer_), "{}\n", value);
    if (buffer_.size() > 1 << 16) Flush();
  }
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }

 private:
  fmt::memory_buffer buffer_;
};

void Run(const RngArgs& args, const CLI::Option* below, const CLI::Option* range, bool bytes) {
  if (*below && args.below <= 0) throw UsageError("--below needs N > 0");
  if (*range && args.range[0] >= args.range[1]) throw UsageError("--range needs A < B");
  Random random(args.seed);
  LinePrinter out;
  if (bytes) {
    std::vector<uint8_t> filled(size_t(args.count));
    random.NextBytes(filled.data(), filled.size());
    for (uint8_t b : filled) out.Print(b);
    return;
  }
  for (int64_t i = 0; i < args.count; ++i) {
    if (*below) {
      out.Print(random.Next(args.below));
    } else if (*range) {
      out.Print(random.Next(args.range[0], args.range[1]));
    } else {
      out.Print(random.Next());
    }
  }
}

}  // namespace

void AddRngCommand(CLI::App& app) {
  auto args = std::make_shared<RngArgs>();
  auto bytes = std::make_shared<bool>(false);
  CLI::App* cmd = app.add_subcommand("rng", "Print COUNT draws of the seeded random generator, one per line");
  cmd->add_option("SEED", args->seed, "32-bit signed seed")->required();
  cmd->add_option("COUNT", args->count, "number of draws")->required()->check(CLI::Range(int64_t(0), kMaxCount));
  CLI::Option* below = cmd->add_option("--below", args->below, "draw values in [0, N)");
  CLI::Option* range = cmd->add_option("--range", args->range, "draw values in [A, B)")->expected(2);
  CLI::Option* fill = cmd->add_flag("--bytes", *bytes, "print COUNT bytes of one byte-array fill");
  below->excludes(range)->excludes(fill);
  range->excludes(fill);
  cmd->callback([args, bytes, below, range] { Run(*args, below, range, *bytes); });
}

}  // namespace oak::tools
