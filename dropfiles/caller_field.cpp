// Getting and setting a caller field of any sort a table row names.
#include "dropfiles/caller_field.h"

namespace dropfiles {

bool isSmallNumber(const CallerField& f) {
  return std::holds_alternative<int16_t Caller::*>(f);
}

std::string textIn(const Caller& c, const CallerField& f) {
  auto* text = std::get_if<std::string Caller::*>(&f);
  // get_if gives null unless the variant holds a text member, so a row without a field falls
  // through to the empty string.
  return text ? c.*(*text) : std::string();
}

int64_t numberIn(const Caller& c, const CallerField& f) {
  // Both widths widen to int64_t, so callers handle one number type without losing a value.
  if (auto* small = std::get_if<int16_t Caller::*>(&f)) return c.*(*small);
  if (auto* large = std::get_if<int32_t Caller::*>(&f)) return c.*(*large);
  return 0;
}

bool flagIn(const Caller& c, const CallerField& f) {
  auto* flag = std::get_if<bool Caller::*>(&f);
  return flag && c.*(*flag);
}

void setText(Caller& c, const CallerField& f, std::string value) {
  if (auto* text = std::get_if<std::string Caller::*>(&f)) c.*(*text) = std::move(value);
}

void setNumber(Caller& c, const CallerField& f, int64_t value) {
  // The cast does no range check: 70000 would be stored as 4464, so bounds must be tested before
  // this call. The variant holds one alternative, so at most one of these two lines stores.
  if (auto* small = std::get_if<int16_t Caller::*>(&f)) c.*(*small) = static_cast<int16_t>(value);
  if (auto* large = std::get_if<int32_t Caller::*>(&f)) c.*(*large) = static_cast<int32_t>(value);
}

void setFlag(Caller& c, const CallerField& f, bool value) {
  if (auto* flag = std::get_if<bool Caller::*>(&f)) c.*(*flag) = value;
}

}  // namespace dropfiles
