// The readers' and writers' shared helpers: slices and record fields.
#include "dropfiles/fields.h"

#include <algorithm>

#include "base/convert.h"
#include "base/dates.h"

namespace dropfiles {

namespace {

// The limits are applied while the value is still 64 bits wide, before the callers narrow it:
// putInt16 stores 40000 as 32767, where a plain cast would have wrapped it to a negative number.
int64_t clampTo(int64_t v, int64_t low, int64_t high) {
  return std::clamp(v, low, high);
}

// Grows the record, never shortens it. A gap before the new field is filled with blanks, not
// zeros.
void ensureSize(std::string& rec, size_t end) {
  if (rec.size() < end) rec.resize(end, ' ');
}

// Stores the low byte first: 300 (0x012C) at width 2 becomes 2C 01. A negative number arrives in
// two's complement, so the low two bytes of -2 are FE FF, which getInt16 turns back into -2.
void putLittleEndian(std::string& rec, size_t offset, uint32_t bits, size_t width) {
  ensureSize(rec, offset + width);
  for (size_t i = 0; i < width; ++i) rec[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

std::string leftOf(std::string_view s, size_t n) {
  return std::string(s.substr(0, n));
}

std::string rightOf(std::string_view s, size_t n) {
  // The size test comes first because the unsigned subtraction would wrap when `n` is larger than
  // the text.
  return std::string(n >= s.size() ? s : s.substr(s.size() - n));
}

std::string midOf(std::string_view s, size_t start, size_t n) {
  // Position 0 would wrap in `start - 1`, so it gives empty text, as does a start past the end.
  // midOf("ABC", 2, 5) gives "BC".
  if (start < 1 || start > s.size()) return {};
  return std::string(s.substr(start - 1, n));
}

std::string dropLeft(std::string_view s, size_t n) {
  return n >= s.size() ? std::string() : std::string(s.substr(n));
}

std::string dropRight(std::string_view s, size_t n) {
  return n >= s.size() ? std::string() : std::string(s.substr(0, s.size() - n));
}

std::string yesNo(bool flag) {
  return flag ? "Y" : "N";
}

std::string trueFalse(bool flag) {
  return flag ? "TRUE" : "FALSE";
}

std::string dateMmDdYy(const base::LocalTime& t) {
  return base::twoDigits(t.month) + "-" + base::twoDigits(t.day) + "-" +
         base::twoDigits(t.year % 100);
}

uint8_t getByte(std::string_view rec, size_t offset) {
  // The cast to unsigned keeps a byte of 0x80 or more from spreading its sign into the higher bits
  // when getInt16 and getInt32 combine the bytes.
  return offset < rec.size() ? static_cast<uint8_t>(rec[offset]) : 0;
}

int16_t getInt16(std::string_view rec, size_t offset) {
  return static_cast<int16_t>(getByte(rec, offset) | (getByte(rec, offset + 1) << 8));
}

int32_t getInt32(std::string_view rec, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(getByte(rec, offset + i)) << (8 * i);
  return static_cast<int32_t>(bits);
}

std::string getBytes(std::string_view rec, size_t offset, size_t size) {
  // substr throws for an offset past the end, so that case is answered with empty text first.
  if (offset >= rec.size()) return {};
  return std::string(rec.substr(offset, size));
}

void putInt16(std::string& rec, size_t offset, int64_t value) {
  putLittleEndian(rec, offset, static_cast<uint32_t>(clampTo(value, INT16_MIN, INT16_MAX)), 2);
}

void putUint16(std::string& rec, size_t offset, int64_t value) {
  putLittleEndian(rec, offset, static_cast<uint32_t>(clampTo(value, 0, UINT16_MAX)), 2);
}

void putInt32(std::string& rec, size_t offset, int64_t value) {
  putLittleEndian(rec, offset, static_cast<uint32_t>(clampTo(value, INT32_MIN, INT32_MAX)), 4);
}

void putByte(std::string& rec, size_t offset, int64_t value) {
  putLittleEndian(rec, offset, static_cast<uint32_t>(clampTo(value, 0, UINT8_MAX)), 1);
}

void putText(std::string& rec, size_t offset, size_t size, std::string_view text) {
  ensureSize(rec, offset + size);
  std::string field(text.substr(0, size));
  // The field is brought to exactly `size` characters, so the replacement is as long as what it
  // covers and later fields keep their offsets.
  field.resize(size, ' ');
  rec.replace(offset, size, field);
}

}  // namespace dropfiles
