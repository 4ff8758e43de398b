// The owed rewrite: claiming the debts, the rewrite, and the marker put back when it fails.
#include "app/bulletins/owed_bulletins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <random>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/files.h"

namespace app::bulletins {

namespace {

// A claim's name: the marker's, "-", the process and a random part ("TIDWEL.OWE-812-9f3a...").
constexpr std::string_view kClaimPrefix = "TIDWEL.OWE-";

std::string folderOf(const events::EventsPaths& paths) {
  return base::files::hostPath(paths.usersDirectory);
}

std::string markerIn(const std::string& folder) {
  return folder + "/" + kOwedMarker;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The claims in the folder: other rewrites', running or cut short by a crash.
std::vector<std::string> claimsIn(const std::string& folder) {
  std::vector<std::string> claims;
  for (const base::files::DirectoryEntry& e : base::files::listDirectory(folder))
    if (e.regularFile && std::string_view(e.name).starts_with(kClaimPrefix))
      claims.push_back(folder + "/" + e.name);
  return claims;
}

// The debts this rewrite pays: the marker, renamed to a claim of its own, and the claims found.
struct Claims {
  std::string own{};  // empty when there was no marker to claim
  std::vector<std::string> others{};
};

Claims claimDebts(const std::string& folder) {
  Claims c;
  c.others = claimsIn(folder);
  const std::string marker = markerIn(folder);
  if (!isRegularFile(marker)) return c;
  std::random_device random;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%d-%08x", static_cast<int>(::getpid()), random());
  const std::string own = folder + "/" + std::string(kClaimPrefix) + suffix;
  if (::rename(marker.c_str(), own.c_str()) == 0) c.own = own;
  return c;
}

void removeAll(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) ::unlink(p.c_str());
}

// Leaves the marker, with what failed in it for the sysop when the disk takes it; true when a
// marker is there. Its own claim is put back by renaming it, which needs no room on the disk;
// one another rewrite has paid meanwhile is gone, and a new marker is made.
bool leaveMarker(const std::string& folder, const std::string& ownClaim,
                 const std::string& failure) {
  const std::string marker = markerIn(folder);
  if (!ownClaim.empty()) ::rename(ownClaim.c_str(), marker.c_str());
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return isRegularFile(marker);
  const std::string text = failure + "\r\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  }
  ::close(fd);
  return true;
}

RewriteOutcome rewriteWithClaims(const events::EventsPaths& paths, const Rewrite& rewrite,
                                 const std::string& folder, const Claims& claims) {
  RewriteOutcome outcome;
  try {
    writeBulletins(paths, rewrite.settings, rewrite.options);
    if (rewrite.keptWith) rewrite.keptWith();
    outcome.written = true;
  } catch (const base::DoorError& e) {
    outcome.errorNumber = e.number();
    outcome.failure = e.what();
  } catch (const std::bad_alloc&) {
    outcome.errorNumber = base::kOutOfMemory;
    outcome.failure = base::errorMessage(base::kOutOfMemory);
  }
  if (outcome.written) {
    if (!claims.own.empty()) ::unlink(claims.own.c_str());
    removeAll(claims.others);
    return outcome;
  }
  outcome.remembered = leaveMarker(folder, claims.own, outcome.failure);
  // The claims found are now in the marker's keeping; without a marker they stay as they are,
  // and the next rewrite pays them.
  if (outcome.remembered)
    removeAll(claims.others);
  else
    outcome.remembered = !claims.others.empty();
  return outcome;
}

}  // namespace

bool rewriteOwed(const events::EventsPaths& paths) {
  const std::string folder = folderOf(paths);
  return isRegularFile(markerIn(folder)) || !claimsIn(folder).empty();
}

RewriteOutcome writeOrOwe(const events::EventsPaths& paths, const Rewrite& rewrite) {
  const std::string folder = folderOf(paths);
  return rewriteWithClaims(paths, rewrite, folder, claimDebts(folder));
}

std::optional<RewriteOutcome> settleOwed(const events::EventsPaths& paths, const Rewrite& rewrite) {
  const std::string folder = folderOf(paths);
  const Claims claims = claimDebts(folder);
  if (claims.own.empty() && claims.others.empty()) return std::nullopt;
  return rewriteWithClaims(paths, rewrite, folder, claims);
}

}  // namespace app::bulletins
