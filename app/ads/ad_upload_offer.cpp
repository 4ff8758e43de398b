// The offer of an ANSI ad after an add or an edit.
#include "app/ads/ad_upload_offer.h"

#include <string>

#include "app/prompts/ask_caller.h"
#include "door/output.h"
#include "door/pause_prompts.h"

namespace app::ads {

void offerAdUpload(CalendarCall& call, const events::EventRecord& /*r*/, int32_t timeoutSeconds) {
  door::Door& d = call.d;
  door::clearScreen(d, 0);
  const std::string key =
      prompts::askKey(call, {.prompt = "Would you like to Upload an ANSI Ad? @(@{y{/{N{@)@ ",
                             .row = 3,
                             .timeoutSeconds = timeoutSeconds});
  if (key != "Y") return;
  // Both the local copy and the caller's upload of the ad come with the transfer programs.
  door::showText(d, "Uploading an ANSI ad is not yet available.",
                 {.fg = 12, .row = 5, .column = 1, .newLine = true});
  door::pausePrompt(d);
}

}  // namespace app::ads
