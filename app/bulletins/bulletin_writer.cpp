// The bulletin run: events in, sorted, rendered, and each file replaced whole.
#include "app/bulletins/bulletin_writer.h"

#include <unordered_map>

#include "app/bulletins/bulletin_text.h"
#include "app/bulletins/start_date_sort.h"
#include "app/events/ad_file.h"
#include "app/events/file_helpers.h"
#include "base/convert.h"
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

}  // namespace

void writeBulletins(const events::EventsPaths& paths, const BulletinSettings& settings,
                    const WriteOptions& options) {
  const bool wildcat = isKind(settings.bbsType, "WC");
  const bool pcboard = isKind(settings.bbsType, "PCB");
  const std::vector<EventRecord> records = events::readAllRecords(paths);
  if (records.empty()) {
    if (events::fileIsPresent(settings.ansiBulletinFile))
      base::files::remove(settings.ansiBulletinFile);
    if (!wildcat && !pcboard && events::fileIsPresent(settings.asciiBulletinFile))
      base::files::remove(settings.asciiBulletinFile);
    return;
  }

  std::vector<SortEntry> table;
  table.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i)
    table.push_back({static_cast<int32_t>(i + 1), records[i].startDate});
  sortByStartDate(table, events::directoryHas(settings.workDirectory + "/HI2LO.SRT"));
  if (options.announce) options.announce();

  AdLookup ads(paths);
  std::vector<ListedEvent> ordered;
  ordered.reserve(table.size());
  for (const SortEntry& e : table) {
    const EventRecord& r = records[static_cast<size_t>(e.position - 1)];
    ordered.push_back(listEvent(r, ads.hasAd(r)));
  }

  BulletinTexts texts;
  texts.programTitle = settings.programTitle;
  texts.programVersion = settings.programVersion;
  texts.bbsName = settings.bbsName;
  texts.today = options.today;
  texts.asciiFirstLine = settings.asciiBulletinFirstLine;
  texts.lastLine = settings.bulletinLastLine;
  texts.recordCount = static_cast<int32_t>(records.size());

  if (settings.eventsList) {
    texts.hasHeader = !settings.eventsListHeaderFile.empty() &&
                      events::fileIsPresent(settings.eventsListHeaderFile);
    if (texts.hasHeader) texts.headerLines = base::files::readLines(settings.eventsListHeaderFile);
    base::files::writeAll(settings.eventsListFile,
                          renderBulletin(BulletinKind::EventsList, ordered, texts));
  }
  const BulletinKind colour = wildcat   ? BulletinKind::Wildcat
                              : pcboard ? BulletinKind::PCBoard
                                        : BulletinKind::Ansi;
  const std::string ansi = renderBulletin(colour, ordered, texts);
  base::files::writeAll(settings.ansiBulletinFile, ansi);
  if (!wildcat && !pcboard)
    base::files::writeAll(settings.asciiBulletinFile,
                          renderBulletin(BulletinKind::Plain, ordered, texts));
  if (settings.rip && events::fileIsPresent(settings.ansiBulletinFile))
    base::files::writeAll(settings.ripBulletinFile, renderRipBulletin(settings.bbsName, ansi));
}

}  // namespace app::bulletins
