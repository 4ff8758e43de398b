// Helpers the drop-file readers and writers share: text slices that never run past their text
// and little-endian record fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"

namespace dropfiles {

// Text slices that stop at the text's end: the first `n`, the last `n`, and `n` from the
// 1-based position `start`.
std::string leftOf(std::string_view s, size_t n);
std::string rightOf(std::string_view s, size_t n);
std::string midOf(std::string_view s, size_t start, size_t n);
// The text without its first `n` characters (empty when it is shorter).
std::string dropLeft(std::string_view s, size_t n);
// The text without its last `n` characters (empty when it is shorter).
std::string dropRight(std::string_view s, size_t n);

// "Y" for true, "N" for false.
std::string yesNo(bool flag);
// "TRUE" for true, "FALSE" for false.
std::string trueFalse(bool flag);
// Today's date as MM-DD-YY.
std::string dateMmDdYy(const base::LocalTime& t);

// Little-endian fields of a record buffer; reading past the buffer's end gives zero bytes.
int16_t getInt16(std::string_view rec, size_t offset);
int32_t getInt32(std::string_view rec, size_t offset);
uint8_t getByte(std::string_view rec, size_t offset);
// The `size` bytes at `offset` (fewer when the buffer ends first).
std::string getBytes(std::string_view rec, size_t offset, size_t size);

// Writers of record fields; a value outside the field's range is clamped to it. The buffer
// grows with blanks when it is shorter than the field's end.
void putInt16(std::string& rec, size_t offset, int64_t value);
void putUint16(std::string& rec, size_t offset, int64_t value);
void putInt32(std::string& rec, size_t offset, int64_t value);
void putByte(std::string& rec, size_t offset, int64_t value);
// Left-justified text, padded with blanks or cut to `size`.
void putText(std::string& rec, size_t offset, size_t size, std::string_view text);

}  // namespace dropfiles
