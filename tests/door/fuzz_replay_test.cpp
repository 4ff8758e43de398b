// Replays each fuzz target's seed corpus and a few thousand fixed-seed random and mutated inputs
// through the same fuzz entry points, under the normal test build.
#include <gtest/gtest.h>

#include "tests/support/rng.h"
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fuzz_targets.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using Entry = int (*)(const uint8_t*, size_t);

// The input being run, shown when a target aborts on a broken invariant.
const std::string* currentInput = nullptr;
const char* currentLabel = "";

extern "C" void showInputOnAbort(int) {
  if (currentInput != nullptr) {
    static const char kHex[] = "0123456789abcdef";
    std::string line = std::string("fuzz replay input (") + currentLabel + "): ";
    for (unsigned char c : *currentInput) {
      if (c >= 0x20 && c < 0x7f && c != '%') {
        line += static_cast<char>(c);
      } else {
        line += '%';
        line += kHex[c >> 4];
        line += kHex[c & 15];
      }
    }
    line += '\n';
    [[maybe_unused]] ssize_t n = ::write(2, line.data(), line.size());
  }
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

using testing_support::Rng;

struct Seed {
  std::string name;
  std::string data;
};

std::vector<Seed> seedFiles(const std::string& target) {
  const fs::path dir = fs::path(TIDEWELL_SOURCE_DIR) / "tests/fuzz/corpus" / target;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<Seed> seeds;
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    seeds.push_back({p.filename().string(), ss.str()});
  }
  return seeds;
}

std::vector<std::string> seedCorpus(const std::string& target) {
  std::vector<std::string> data;
  for (Seed& s : seedFiles(target)) data.push_back(std::move(s.data));
  return data;
}

// One seed changed a few times the way a fuzzer would: bytes flipped, tokens of the format
// put in, ranges cut, repeated or taken from another seed, the end cut off.
std::string mutate(const std::vector<std::string>& seeds, const std::vector<std::string>& tokens,
                   Rng& r) {
  std::string s = seeds[r.below(seeds.size())];
  const size_t ops = 1 + r.below(6);
  for (size_t op = 0; op < ops; ++op) {
    switch (r.below(7)) {
      case 0:
        if (!s.empty()) s[r.below(s.size())] = static_cast<char>(r.next());
        break;
      case 1:
        s.insert(r.below(s.size() + 1), tokens[r.below(tokens.size())]);
        break;
      case 2: {
        const size_t at = r.below(s.size() + 1);
        s.erase(at, r.below(16));
        break;
      }
      case 3: {
        const size_t at = r.below(s.size() + 1);
        const std::string part = s.substr(at, r.below(32));
        for (size_t k = 1 + r.below(8); k > 0; --k) s.insert(at, part);
        break;
      }
      case 4: {
        const std::string& other = seeds[r.below(seeds.size())];
        const size_t from = r.below(other.size() + 1);
        s.insert(r.below(s.size() + 1), other.substr(from, r.below(64)));
        break;
      }
      case 5:
        s.resize(r.below(s.size() + 1));
        break;
      case 6:
        if (!s.empty()) s[0] = static_cast<char>(r.next());  // another mode, seed or kind
        break;
    }
  }
  return s;
}

std::string randomBytes(Rng& r, const std::vector<std::string>& tokens) {
  std::string s;
  const size_t parts = r.below(40);
  for (size_t i = 0; i < parts; ++i) {
    if (r.below(3) == 0)
      s += tokens[r.below(tokens.size())];
    else
      s += static_cast<char>(r.next());
  }
  return s;
}

void run(Entry entry, const std::string& input, const char* label) {
  currentInput = &input;
  currentLabel = label;
  entry(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  currentInput = nullptr;
}

// Every seed, then `generated` inputs from a fixed seed: two thirds mutated seeds, the rest
// random bytes mixed with the format's tokens.
void replay(const std::string& target, Entry entry, const std::vector<std::string>& tokens,
            int generated, uint64_t seed) {
  const auto previous = std::signal(SIGABRT, showInputOnAbort);
  const std::vector<std::string> seeds = seedCorpus(target);
  ASSERT_GE(seeds.size(), 3u) << "seed corpus of " << target;
  for (const std::string& s : seeds) run(entry, s, "seed");
  Rng r{seed};
  for (int i = 0; i < generated; ++i) {
    const std::string input = r.below(3) != 0 ? mutate(seeds, tokens, r) : randomBytes(r, tokens);
    run(entry, input, i % 3 == 0 ? "generated" : "mutated");
  }
  std::signal(SIGABRT, previous);
}

// Runs the rest of a test in a fresh working directory, so the check that nothing is written
// there sees only this process.
class WorkingDirectory {
 public:
  WorkingDirectory() : before_(fs::current_path()) { fs::current_path(dir_.path()); }
  ~WorkingDirectory() { fs::current_path(before_); }

 private:
  testing_support::TempDir dir_;
  fs::path before_;
};

TEST(FuzzReplay, Console) {
  replay("console", fuzzing::console,
         {"\x1b[", "\x1b", ";",         "H",    "f",    "m",    "J",    "K",   "A",  "B",
          "C",     "D",    "s",         "u",    "\r\n", "\n",   "25",   "24",  "80", "9999",
          "0",     "2J",   "\x1b[?25l", "\x08", "\t",   "\x0c", "\x18", "\xcd"},
         4000, 0xC0501Eull);
}

TEST(FuzzReplay, Keys) {
  replay("keys", fuzzing::keys,
         {"\x1b", "\x1b[", "\x1bO", "[", "O", "~", "\r", "\n", "\r\n", std::string(1, '\0'), "11",
          "21", "[[", "A", "P", "x", "\x7f", ";", "0123456789abcdef"},
         4000, 0x4B3E5ull);
}

TEST(FuzzReplay, Markup) {
  replay("markup", fuzzing::markup,
         {"@", "^", "|", "{", "}", "~", "`", "*", "%", "*%", "%*", "*@", "%~", "\x1b[", " "}, 4000,
         0x3A2C0ull);
}

// The drop-file target: seeds that are whole, well-formed drop files fill the record, and the
// generated inputs reach both ways out.
TEST(FuzzReplay, DropFile) {
  WorkingDirectory cwd;
  const fuzzing::DropFileCounts before = fuzzing::dropFileCounts();
  const std::vector<std::string> tokens = {"\r\n",
                                           "\n",
                                           "\r",
                                           std::string(1, '\0'),
                                           "-1",
                                           "0",
                                           "32767",
                                           "-32768",
                                           "99999999999",
                                           "LOCAL",
                                           "COM1:",
                                           "  ",
                                           std::string(300, '9'),
                                           "12/31/99",
                                           "23:59",
                                           "Y",
                                           "N"};
  replay("dropfile", fuzzing::dropFile, tokens, 1500, 0xD50Full);
  const fuzzing::DropFileCounts after = fuzzing::dropFileCounts();
  EXPECT_GT(after.filled - before.filled, 100);
  EXPECT_GT(after.refused - before.refused, 100);
}

TEST(FuzzReplay, DropFileSeedsAreRead) {
  WorkingDirectory cwd;
  std::vector<bool> seen(fuzzing::kDropFileVariants, false);
  for (const Seed& s : seedFiles("dropfile")) {
    ASSERT_FALSE(s.data.empty()) << s.name;
    seen[(static_cast<uint8_t>(s.data[0]) & 0x7F) % fuzzing::kDropFileVariants] = true;
    const fuzzing::DropFileCounts before = fuzzing::dropFileCounts();
    run(fuzzing::dropFile, s.data, "seed");
    const bool filled = fuzzing::dropFileCounts().filled > before.filled;
    // The seed with a blank connect speed is the one meant to stop the reader.
    const bool meantToStop = s.name.find("blank_speed") != std::string::npos;
    EXPECT_EQ(filled, !meantToStop) << s.name;
  }
  for (int v = 0; v < fuzzing::kDropFileVariants; ++v) EXPECT_TRUE(seen[v]) << "variant " << v;
}

}  // namespace
