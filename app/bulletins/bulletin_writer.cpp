// The bulletin run: events in, sorted, rendered, and each file replaced whole.
#include "app/bulletins/bulletin_writer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/ads/ad_file.h"
#include "app/bulletins/bulletin_text.h"
#include "app/bulletins/start_date_sort.h"
#include "app/events/file_helpers.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"

namespace app::bulletins {

namespace {

using events::EventRecord;

// Which events have an ad: the ads directory is listed once, with the files' lengths. A name
// found there with a length is present; an empty one goes through the presence test, which
// removes it.
class AdLookup {
 public:
  explicit AdLookup(const events::EventsPaths& paths) : dir_(paths.adsDirectory) {
    for (base::files::DirectoryEntry& e : base::files::listDirectory(dir_)) {
      if (!e.regularFile) continue;
      std::string key = base::toUpper(e.name);
      listed_.emplace(std::move(key), Listed{std::move(e.name), e.size > 0});
    }
  }

  bool hasAd(const EventRecord& r) {
    const std::string name = base::trim(r.adFileName);
    if (!events::plainAdName(name)) return false;
    auto entry = listed_.find(base::toUpper(name));
    if (entry == listed_.end()) return false;
    Listed& listed = entry->second;
    if (!listed.present && !listed.tested) {
      listed.present = events::fileIsPresent(dir_ + "\\" + listed.name);
      listed.tested = true;
    }
    return listed.present;
  }

 private:
  struct Listed {
    std::string name;  // as spelt on disk
    bool present;
    bool tested = false;
  };
  std::string dir_;
  std::unordered_map<std::string, Listed> listed_;  // by upper-case name
};

bool isKind(std::string_view bbsType, std::string_view kind) {
  return base::toUpper(bbsType) == kind;
}

// One file of the run, written as the events go by. A file that cannot be opened or written
// stops the run for itself and for the files after it, as if they were written one after
// another: the files before it are still written whole, then its failure is thrown.
struct Output {
  BulletinKind kind;
  bool rip = false;  // the RIP head, then the bytes of `kind`
  std::string path;
  std::unique_ptr<base::files::FileReplacement> file{};
  std::string text{};
};

class Outputs {
 public:
  void add(Output output) {
    if (failure_) return;
    Output& o = list_.emplace_back(std::move(output));
    const std::string& path = o.path;
    guarded(list_.size() - 1,
            [&] { o.file = std::make_unique<base::files::FileReplacement>(path); });
  }

  template <typename F>
  void each(F&& f) {
    for (size_t i = 0; i < live(); ++i) f(list_[i]);
  }

  // Hands each file what was rendered for it.
  void flush() {
    for (size_t i = 0; i < live(); ++i) {
      Output& o = list_[i];
      guarded(i, [&] { o.file->append(o.text); });
      o.text.clear();
    }
  }

  // Commits the files in order (`keep` may still drop one), then throws the failure, if any.
  void commit(const std::function<bool(const Output&)>& keep) {
    flush();
    for (size_t i = 0; i < live(); ++i) {
      if (keep(list_[i])) list_[i].file->commit();
    }
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  size_t live() const { return std::min(list_.size(), failed_); }

  template <typename F>
  void guarded(size_t index, F&& f) {
    if (index >= failed_) return;
    try {
      f();
    } catch (const base::DoorError&) {
      failure_ = std::current_exception();
      failed_ = index;
      list_.resize(index);  // the failed file and those after it are dropped
    }
  }

  std::vector<Output> list_;
  size_t failed_ = SIZE_MAX;
  std::exception_ptr failure_;
};

constexpr size_t kBlockRecords = 64;  // decoded records held at once

}  // namespace

void writeBulletins(const events::EventsPaths& paths, const BulletinSettings& settings,
                    const WriteOptions& options) {
  const bool wildcat = isKind(settings.bbsType, "WC");
  const bool pcboard = isKind(settings.bbsType, "PCB");
  const events::EventsSnapshot events(paths);
  const std::vector<double> startDates = events.startDates();
  if (startDates.empty()) {
    if (events::fileIsPresent(settings.ansiBulletinFile))
      base::files::remove(settings.ansiBulletinFile);
    if (!wildcat && !pcboard && events::fileIsPresent(settings.asciiBulletinFile))
      base::files::remove(settings.asciiBulletinFile);
    return;
  }

  std::vector<SortEntry> table;
  table.reserve(startDates.size());
  for (size_t i = 0; i < startDates.size(); ++i)
    table.push_back({static_cast<int32_t>(i + 1), startDates[i]});
  sortByStartDate(table, events::directoryHas(settings.workDirectory + "/HI2LO.SRT"));
  if (options.announce) options.announce();

  AdLookup ads(paths);
  BulletinTexts texts;
  texts.programTitle = settings.programTitle;
  texts.programVersion = settings.programVersion;
  texts.bbsName = settings.bbsName;
  texts.today = options.today;
  texts.asciiFirstLine = settings.asciiBulletinFirstLine;
  texts.lastLine = settings.bulletinLastLine;
  texts.recordCount = static_cast<int32_t>(startDates.size());

  // The files in the order they were always written; the RIP bulletin is the ANSI one behind
  // its own head.
  Outputs outputs;
  if (settings.eventsList) {
    texts.hasHeader = !settings.eventsListHeaderFile.empty() &&
                      events::fileIsPresent(settings.eventsListHeaderFile);
    if (texts.hasHeader) texts.headerLines = base::files::readLines(settings.eventsListHeaderFile);
    outputs.add({.kind = BulletinKind::EventsList, .path = settings.eventsListFile});
  }
  const BulletinKind colour = wildcat   ? BulletinKind::Wildcat
                              : pcboard ? BulletinKind::PCBoard
                                        : BulletinKind::Ansi;
  outputs.add({.kind = colour, .path = settings.ansiBulletinFile});
  if (!wildcat && !pcboard)
    outputs.add({.kind = BulletinKind::Plain, .path = settings.asciiBulletinFile});
  if (settings.rip)
    outputs.add({.kind = colour,
                 .rip = true,
                 .path = settings.ripBulletinFile,
                 .text = ripHead(settings.bbsName)});

  outputs.each([&](Output& o) { appendHead(o.text, o.kind, texts); });
  for (size_t first = 0; first < table.size(); first += kBlockRecords) {
    std::vector<int32_t> positions;
    for (size_t i = first; i < table.size() && i < first + kBlockRecords; ++i)
      positions.push_back(table[i].position);
    const std::vector<EventRecord> block = events.records(positions);
    for (size_t i = 0; i < block.size(); ++i) {
      const ListedEvent e = listEvent(block[i], ads.hasAd(block[i]));
      outputs.each([&](Output& o) { appendEvent(o.text, o.kind, e, first + i == 0); });
    }
    outputs.flush();
  }
  outputs.each([&](Output& o) { appendTail(o.text, o.kind, texts); });
  outputs.commit(
      [&](const Output& o) { return !o.rip || events::fileIsPresent(settings.ansiBulletinFile); });
}

}  // namespace app::bulletins
