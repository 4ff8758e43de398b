// A field of the caller record as a drop-file table's row names it, and its getting and setting.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "dropfiles/caller.h"

namespace dropfiles {

// None (the row's own conversion reaches the record itself), a text, a number or a flag.
using CallerField = std::variant<std::monostate, std::string Caller::*, int16_t Caller::*,
                                 int32_t Caller::*, bool Caller::*>;

// True for a field of 16 bits, whose numbers are read with the 16-bit bounds.
bool isSmallNumber(const CallerField& f);

// The field's value: empty, 0 or false for a field of another sort, or none.
std::string textIn(const Caller& c, const CallerField& f);
int64_t numberIn(const Caller& c, const CallerField& f);
bool flagIn(const Caller& c, const CallerField& f);

// Sets a field of that sort, and nothing else; a number is cut to the field's width.
void setText(Caller& c, const CallerField& f, std::string value);
void setNumber(Caller& c, const CallerField& f, int64_t value);
void setFlag(Caller& c, const CallerField& f, bool value);

}  // namespace dropfiles
