/*
 * Reads the text values of skin attributes leniently and, separately, judges whether a value
 * matches its declared syntax. ParseInt, ParseRect, ParseSize and ParseFraction never fail: they
 * read what they can and fall back to 0 or clamp. ValueFits applies a stricter form, so a value it
 * refuses is still read by the parsers, and DescribeSyntax gives the wording for each syntax.
 * Integers go through ReadInt and lists of them through ReadInts, and event names map both ways
 * through one table.
 */
#include "skin/value_syntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace skin {
namespace {

// Space, tab, newline, vertical tab, form feed and carriage return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One integer from `pos`: whitespace, sign, digits. Without digits nothing is consumed (the position
// stays before the whitespace), which is what makes "1 ,2" read its second number as 0.
std::pair<int, size_t> ReadInt(std::string_view s, size_t pos) {
  size_t p = pos;
  while (p < s.size() && IsSpace(s[p])) ++p;
  bool negative = false;
  // Only one sign is taken, so "+-5" and "--5" both read as 0.
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
  if (p >= s.size() || !IsDigit(s[p])) return {0, pos};
  int64_t magnitude = 0;
  for (; p < s.size() && IsDigit(s[p]); ++p) {
    // Digits stop accumulating once the magnitude exceeds INT_MAX+1, which keeps the int64_t from
    // overflowing while later digits are still consumed. The bound lets "-2147483648" reach
    // INT_MIN exactly.
    if (magnitude <= int64_t{INT_MAX} + 1) magnitude = magnitude * 10 + (s[p] - '0');
  }
  int64_t value = negative ? -magnitude : magnitude;
  // For example, "99999999999" clamps to INT_MAX and "-99999999999" to INT_MIN.
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return {static_cast<int>(value), p};
}

template <size_t N>
std::array<int, N> ReadInts(std::string_view s) {
  std::array<int, N> values{};
  size_t p = 0;
  for (size_t i = 0; i < N; ++i) {
    auto [value, next] = ReadInt(s, p);
    values[i] = value;
    p = next;
    // Any single character counts as the separator, so "1;2;3;4" reads like "1,2,3,4". A missing
    // number leaves the position unmoved: for four values, "1,,3" reads {1, 0, 3, 0}.
    if (i + 1 < N && p < s.size()) ++p;  // exactly one separator, never past the end
  }
  return values;
}

bool Contains(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

// Searched linearly in both directions; names match exactly, case included.
constexpr std::pair<std::string_view, EventType> kEventNames[] = {
    {"all", EventType::kAll},
    {"keydown", EventType::kKeyDown},
    {"keyup", EventType::kKeyUp},
    {"char", EventType::kChar},
    {"syskey", EventType::kSysKey},
    {"setfocus", EventType::kSetFocus},
    {"killfocus", EventType::kKillFocus},
    {"setcursor", EventType::kSetCursor},
    {"mousemove", EventType::kMouseMove},
    {"mouseenter", EventType::kMouseEnter},
    {"mouseleave", EventType::kMouseLeave},
    {"mousehover", EventType::kMouseHover},
    {"buttondown", EventType::kButtonDown},
    {"buttonup", EventType::kButtonUp},
    {"rbuttondown", EventType::kRButtonDown},
    {"doubleclick", EventType::kDoubleClick},
    {"select", EventType::kSelect},
    {"unselect", EventType::kUnselect},
    {"menu", EventType::kMenu},
    {"scrollwheel", EventType::kScrollWheel},
    {"scrollchange", EventType::kScrollChange},
    {"valuechange", EventType::kValueChange},
    {"return", EventType::kReturn},
    {"tab", EventType::kTab},
    {"windowclose", EventType::kWindowClose},
};

}  // namespace

int ParseInt(std::string_view value) { return ReadInt(value, 0).first; }

double ParseFraction(std::string_view value) {
  size_t p = 0;
  while (p < value.size() && IsSpace(value[p])) ++p;
  if (p < value.size() && value[p] == '+') {
    ++p;
    // from_chars takes a '-' sign but not a '+', and the '+' has already been skipped here, so
    // "+-1" would otherwise read as -1; it reads 0.
    if (p < value.size() && value[p] == '-') return 0;
  }
  double result = 0;
  // Trailing text is ignored, so "1.5px" reads 1.5. Out-of-range values, "inf" and "nan" all give
  // 0 through the check below.
  auto [end, ec] = std::from_chars(value.data() + p, value.data() + value.size(), result);
  (void)end;
  if (ec != std::errc() || !std::isfinite(result)) return 0;
  return result;
}

Rect ParseRect(std::string_view value) {
  auto v = ReadInts<4>(value);
  return {v[0], v[1], v[2], v[3]};
}

Size ParseSize(std::string_view value) {
  auto v = ReadInts<2>(value);
  return {v[0], v[1]};
}

// Only the exact lowercase "true" is true; "True" and "1" are false.
bool ParseBool(std::string_view value) { return value == "true"; }

uint32_t ParseTextColorValue(std::string_view value) {
  if (value.empty()) return 0;
  // The first character, however many bytes it takes.
  size_t p = 1;
  while (p < value.size() && (static_cast<unsigned char>(value[p]) & 0xC0) == 0x80) ++p;
  uint64_t argb = 0;
  for (; p < value.size(); ++p) {
    char c = value[p];
    int digit = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    // The value saturates at UINT32_MAX, so more than eight hex digits give 0xFFFFFFFF rather than
    // wrapping.
    argb = std::min<uint64_t>(argb * 16 + digit, UINT32_MAX);
  }
  return static_cast<uint32_t>(argb);
}

std::string_view SkipLeadingWhitespace(std::string_view value) {
  size_t p = 0;
  while (p < value.size() && static_cast<unsigned char>(value[p]) <= 0x20) ++p;
  return value.substr(p);
}

EventType ParseEventType(std::string_view name) {
  for (const auto& [text, type] : kEventNames) {
    if (text == name) return type;
  }
  return EventType::kNone;
}

std::string_view EventTypeName(EventType type) {
  for (const auto& [text, t] : kEventNames) {
    if (t == type) return text;
  }
  // kNone, and any value not in the table, gives an empty name.
  return {};
}

std::optional<ControlState> ParseStateName(std::string_view name) {
  if (name == "normal") return ControlState::kNormal;
  if (name == "hot") return ControlState::kHot;
  if (name == "pushed") return ControlState::kPushed;
  if (name == "disabled") return ControlState::kDisabled;
  return std::nullopt;
}

std::optional<int> ParseLength(std::string_view value) {
  if (value == "stretch") return kLengthStretch;
  if (value == "auto") return kLengthAuto;
  int length = ParseInt(value);
  // Only values below kLengthAuto are refused. A number equal to kLengthAuto comes out the same as
  // the word "auto".
  if (length < kLengthAuto) return std::nullopt;
  return length;
}

uint32_t ApplyLabelAlign(uint32_t style, std::string_view value) {
  using namespace text_style;
  // Words are found as substrings and applied in this fixed order, so later words win and
  // "vcenter" also matches "center". For example, "vcenter" alone sets kCenter, kVCenter and
  // kSingleLine.
  if (Contains(value, "left")) style &= ~(kCenter | kRight | kVCenter | kSingleLine);
  if (Contains(value, "center")) style = (style & ~kRight) | kCenter;
  if (Contains(value, "right")) style = (style & ~(kCenter | kVCenter | kSingleLine)) | kRight;
  if (Contains(value, "top")) style = (style & ~(kVCenter | kBottom)) | kSingleLine;
  if (Contains(value, "vcenter")) style = (style & ~kBottom) | kVCenter | kSingleLine | kCenter;
  if (Contains(value, "bottom")) style = (style & ~kVCenter) | kBottom | kSingleLine;
  return style;
}

// Later tests win conflicts: "left right" ends as kRight and "top bottom" as kBottom. "vcenter"
// does not match "hcenter".
EditAlign ApplyEditAlign(EditAlign align, std::string_view value) {
  if (Contains(value, "left")) align.horizontal = HorizontalAlign::kLeft;
  if (Contains(value, "hcenter")) align.horizontal = HorizontalAlign::kCenter;
  if (Contains(value, "right")) align.horizontal = HorizontalAlign::kRight;
  if (Contains(value, "top")) align.vertical = VerticalAlign::kTop;
  if (Contains(value, "vcenter")) align.vertical = VerticalAlign::kCenter;
  if (Contains(value, "bottom")) align.vertical = VerticalAlign::kBottom;
  return align;
}

namespace {

// A whole number as ParseInt reads it, with nothing left over.
bool IsWholeNumber(std::string_view value) {
  auto [number, end] = ReadInt(value, 0);
  (void)number;
  // end != 0 refuses empty text and text without digits, since ReadInt then stays at 0. Whitespace
  // is allowed before the number but not after it: " 5" fits, "5 " does not.
  return end != 0 && end == value.size();
}

// `count` whole numbers, each but the first after exactly one ",".
bool IsNumberList(std::string_view value, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The last number takes the rest of the text. For count 4, "1,2,3,4,5" therefore fails,
    // because "4,5" is not a whole number.
    size_t comma = i + 1 < count ? value.find(',') : value.size();
    if (comma == std::string_view::npos || !IsWholeNumber(value.substr(0, comma))) return false;
    // For the last number, comma equals the size, so min keeps remove_prefix within bounds.
    value.remove_prefix(std::min(comma + 1, value.size()));
  }
  return true;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), value) != words.end();
}

bool ContainsAny(std::string_view value, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return Contains(value, word); });
}

}  // namespace

bool ValueFits(ValueSyntax syntax, std::string_view value) {
  switch (syntax) {
    case ValueSyntax::kText:
    case ValueSyntax::kKey:
    case ValueSyntax::kFont:
    case ValueSyntax::kList:
    case ValueSyntax::kColour:
    case ValueSyntax::kImage:
      return true;
    case ValueSyntax::kInt:
      // Any number of digits fits; values beyond int range pass here and are clamped when they are
      // read.
      return IsWholeNumber(value);
    case ValueSyntax::kCount:
      return IsWholeNumber(value) && ParseInt(value) > 0;
    case ValueSyntax::kPresence:
      // Anything but these four words fits, empty text included.
      return !IsOneOf(value, {"false", "0", "no", "off"});
    case ValueSyntax::kFraction: {
      double number = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
      // Unlike ParseFraction, this refuses leading whitespace, a '+' sign and trailing text, and
      // isfinite refuses "inf" and "nan".
      return ec == std::errc() && end == value.data() + value.size() && std::isfinite(number);
    }
    case ValueSyntax::kBool:
      return IsOneOf(value, {"true", "false"});
    case ValueSyntax::kRect:
      return IsNumberList(value, 4);
    case ValueSyntax::kSize:
      return IsNumberList(value, 2);
    case ValueSyntax::kBorderSize:
      // Either a single number or four; "1,2" fails both forms.
      return IsWholeNumber(value) || IsNumberList(value, 4);
    case ValueSyntax::kLength:
      // ParseLength is consulted only to refuse numbers below kLengthAuto.
      return value == "stretch" || value == "auto" || (IsWholeNumber(value) && ParseLength(value));
    case ValueSyntax::kState:
      return ParseStateName(value).has_value();
    case ValueSyntax::kCursor:
      return IsOneOf(value, {"arrow", "hand", "ibeam"});
    case ValueSyntax::kHorAlign:
      return IsOneOf(value, {"left", "center", "right"});
    case ValueSyntax::kVerAlign:
      return IsOneOf(value, {"top", "center", "bottom"});
    case ValueSyntax::kLabelAlign:
      // A substring test, so any text containing one of the words fits, for example "vcenter"
      // through "center".
      return ContainsAny(value, {"left", "center", "right", "top", "bottom"});
    case ValueSyntax::kEditAlign:
      return ContainsAny(value, {"left", "hcenter", "right", "top", "vcenter", "bottom"});
  }
  // Reached only for a value outside the listed enumerators.
  return false;
}

std::string_view DescribeSyntax(ValueSyntax syntax) {
  switch (syntax) {
    case ValueSyntax::kText: return "a text";
    case ValueSyntax::kKey: return "a language key";
    case ValueSyntax::kFont: return "a font id";
    case ValueSyntax::kList: return "an attribute list";
    case ValueSyntax::kColour: return "a colour name";
    case ValueSyntax::kImage: return "an image description";
    case ValueSyntax::kInt: return "a whole number";
    case ValueSyntax::kCount: return "a whole number of 1 or more";
    case ValueSyntax::kPresence: return "a value that does not say no (it acts whatever its value)";
    case ValueSyntax::kFraction: return "a decimal number";
    case ValueSyntax::kBool: return "true or false";
    case ValueSyntax::kRect: return "four numbers separated by commas";
    case ValueSyntax::kSize: return "two numbers separated by a comma";
    case ValueSyntax::kBorderSize: return "a number, or four separated by commas";
    case ValueSyntax::kLength: return "a length, stretch or auto";
    case ValueSyntax::kState: return "normal, hot, pushed or disabled";
    case ValueSyntax::kCursor: return "arrow, hand or ibeam";
    case ValueSyntax::kHorAlign: return "left, center or right";
    case ValueSyntax::kVerAlign: return "top, center or bottom";
    case ValueSyntax::kLabelAlign: return "left, center, right, top, vcenter or bottom";
    case ValueSyntax::kEditAlign: return "left, hcenter, right, top, vcenter or bottom";
  }
  return {};
}

}  // namespace skin
