// Little-endian numbers and blank-padded texts at fixed offsets of a binary record.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace app::events::bytes {

template <typename T>
void put(std::string& out, size_t at, T v) {
  static_assert(sizeof(T) <= 8);
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  for (size_t i = 0; i < sizeof v; ++i) out[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

template <typename T>
T get(std::string_view in, size_t at) {
  static_assert(sizeof(T) <= 8);
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    bits |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  T v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The text padded on the right with blanks, or cut, to the width.
inline void putText(std::string& out, size_t at, size_t width, std::string_view text) {
  for (size_t i = 0; i < width; ++i) out[at + i] = i < text.size() ? text[i] : ' ';
}

inline std::string getText(std::string_view in, size_t at, size_t width) {
  return std::string(in.substr(at, width));
}

}  // namespace app::events::bytes
