// The offer of an ANSI ad after an add or an edit.
#include "app/ads/ad_upload_offer.h"

#include <string>

#include "app/ads/ad_upload.h"
#include "app/prompts/ask_caller.h"
#include "door/output/output.h"

namespace app::ads {

// Asks once for an ad and hands the event to the local copy or to the remote upload, depending on
// the kind of call.
transfers::AfterCopy offerAdUpload(CalendarCall& call, const events::EventRecord& r,
                                   int32_t timeoutSeconds) {
  door::Door& d = call.d;
  door::clearScreen(d, door::kBlackScreen);
  const std::string key =
      prompts::askKey(call, {.prompt = "Would you like to Upload an ANSI Ad? @(@{y{/{N{@)@ ",
                             .row = 3,
                             .timeoutSeconds = timeoutSeconds});
  if (key != "Y") return transfers::AfterCopy::goOn;
  // Only this path can lead to the main menu; a remote upload goes on even when no ad was stored.
  if (d.caller.localMode) return transfers::copyAdLocally(call, r);
  transfers::uploadAd(call, r);
  return transfers::AfterCopy::goOn;
}

}  // namespace app::ads
