// The key decoder: escape sequences of common terminals mapped to PC key codes, with bounded
// buffering and the lone-ESC rule.
#include "door/console/key_decoder.h"

namespace door {

namespace {

constexpr char kEsc = 0x1b;
constexpr size_t kMaxCsiBody = 16;  // parameter and intermediate bytes of one sequence

std::string extended(int code) {
  return std::string{'\0', static_cast<char>(code >> 8)};
}

// CSI sequences (after ESC [) the door knows, by their parameters and final byte.
struct CsiKey {
  std::string_view body;
  int code;
};
constexpr CsiKey kCsiKeys[] = {
    {"A", kKeyUp},    {"B", kKeyDown},  {"C", kKeyRight}, {"D", kKeyLeft}, {"H", kKeyHome},
    {"1~", kKeyHome}, {"7~", kKeyHome}, {"11~", kKeyF1},  {"12~", kKeyF2}, {"13~", kKeyF3},
    {"14~", kKeyF4},  {"15~", kKeyF5},  {"17~", kKeyF6},  {"18~", kKeyF7}, {"19~", kKeyF8},
    {"20~", kKeyF9},  {"21~", kKeyF10},
};

// SS3 sequences (ESC O x).
int ss3Key(char c) {
  switch (c) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'P':
      return kKeyF1;
    case 'Q':
      return kKeyF2;
    case 'R':
      return kKeyF3;
    case 'S':
      return kKeyF4;
    default:
      return 0;
  }
}

enum class Parse { Key, Dropped, TooLong, Partial };

// Decodes the escape sequence at the start of `b` (b[0] is ESC): the key, or a dropped
// sequence, with the bytes it used; Partial while more bytes could still complete it.
Parse parseEscape(std::string_view b, std::string& key, size_t& used) {
  if (b.size() < 2) return Parse::Partial;
  char c1 = b[1];
  if (c1 == '[') {
    if (b.size() < 3) return Parse::Partial;
    if (b[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A to E
      if (b.size() < 4) return Parse::Partial;
      used = 4;
      if (b[3] >= 'A' && b[3] <= 'E') {
        key = extended(kKeyF1 + ((b[3] - 'A') << 8));
        return Parse::Key;
      }
      return Parse::Dropped;
    }
    size_t i = 2;
    while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x3f && i - 2 < kMaxCsiBody) ++i;
    if (i - 2 >= kMaxCsiBody) {  // too long to be a key: thrown away, to its final byte
      used = i;
      return Parse::TooLong;
    }
    if (i == b.size()) return Parse::Partial;
    char final = b[i];
    if (final < 0x40 || final > 0x7e) {  // broken off by a byte of its own
      used = i;
      return Parse::Dropped;
    }
    used = i + 1;
    std::string_view body = b.substr(2, i - 1);
    for (const CsiKey& k : kCsiKeys) {
      if (k.body == body) {
        key = extended(k.code);
        return Parse::Key;
      }
    }
    return Parse::Dropped;
  }
  if (c1 == 'O') {
    if (b.size() < 3) return Parse::Partial;
    used = 3;
    if (int code = ss3Key(b[2])) {
      key = extended(code);
      return Parse::Key;
    }
    return Parse::Dropped;
  }
  if (c1 == 'n' || c1 == 'N' || c1 == 'x' || c1 == 'X') {
    used = 2;
    key = extended(c1 == 'n' || c1 == 'N' ? kKeyAltN : kKeyAltX);
    return Parse::Key;
  }
  auto u1 = static_cast<unsigned char>(c1);
  if (u1 < 0x20 || u1 == 0x7f) {  // Escape, then a key of its own (another ESC, Enter...)
    used = 1;
    key = std::string(1, kEsc);
    return Parse::Key;
  }
  used = 2;  // an Alt combination the door has no use for
  return Parse::Dropped;
}

}  // namespace

int keyCode(std::string_view key) {
  int c = key.empty() ? 0 : static_cast<uint8_t>(key[0]);
  if (key.size() > 1) c += 256 * static_cast<uint8_t>(key[1]);
  return c;
}

void KeyDecoder::feed(std::string_view bytes) {
  size_t room = kMaxBuffered - buffer_.size();
  buffer_.append(bytes.substr(0, room));
}

KeyDecoder::Result KeyDecoder::next(std::string& key) {
  while (!buffer_.empty()) {
    auto b = static_cast<unsigned char>(buffer_[0]);
    std::string out;
    size_t used = 1;
    bool dropped = false;
    if (skipping_) {
      // Parameter bytes of an over-long sequence go; its final byte ends it; anything else is
      // a key of its own.
      if (b >= 0x20 && b <= 0x7e) {
        if (b >= 0x40) skipping_ = false;
        buffer_.erase(0, 1);
        expired_ = expired_ > 0 ? expired_ - 1 : 0;
        continue;
      }
      skipping_ = false;
    }
    if (b == '\n' && afterCr_) {
      dropped = true;  // the LF of a CR LF pair
    } else if (b == static_cast<unsigned char>(kEsc)) {
      // Bytes whose escape time ran out are decoded as they stood then, without later ones.
      std::string_view view(buffer_);
      if (expired_ > 0) view = view.substr(0, expired_);
      Parse p = parseEscape(view, out, used);
      if (p == Parse::Partial) {
        if (expired_ == 0) return Result::Partial;
        out = std::string(1, kEsc);
        used = 1;
      } else if (p == Parse::Dropped || p == Parse::TooLong) {
        dropped = true;
        skipping_ = p == Parse::TooLong;
      }
    } else if (b == 8 || b == 127) {
      out = "\b";
    } else if (b == '\r' || b == '\n') {
      out = "\r";
    } else if (b == 0) {
      dropped = true;  // a NUL alone is no key: it would read as half an extended key
    } else {
      out = std::string(1, static_cast<char>(b));
    }
    afterCr_ = (b == '\r');
    buffer_.erase(0, used);
    expired_ = expired_ > used ? expired_ - used : 0;
    if (!dropped) {
      key = std::move(out);
      return Result::Complete;
    }
  }
  return Result::None;
}

void KeyDecoder::expire() {
  expired_ = buffer_.size();
}

}  // namespace door
