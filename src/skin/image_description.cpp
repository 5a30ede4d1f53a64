/*
 * Parses an image attribute value into an ImageDescription by scanning key='value' items from left
 * to right. Each known key with a non-empty value overwrites its field through the value_syntax
 * parsers, and unknown keys are skipped. The file field starts as the whole description, so a bare
 * file name passes through unchanged.
 */
#include "skin/image_description.h"

#include <cstdint>

namespace skin {
namespace {

// Every byte up to 0x20 counts as whitespace, control characters included.
bool IsWhitespace(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// An unsigned 32-bit number as the fade item has always been read: a minus sign wraps it, digits past
// the range saturate. Only its low byte is kept by the caller.
uint32_t ParseUnsigned(std::string_view s) {
  size_t p = 0;
  while (p < s.size() && (s[p] == ' ' || (s[p] >= '\t' && s[p] <= '\r'))) ++p;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
  uint64_t value = 0;
  for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(s[p] - '0');
    // Once past UINT32_MAX, the value is pinned one above it. Further digits therefore cannot
    // overflow uint64_t, and the result saturates.
    if (value > UINT32_MAX) value = UINT32_MAX + uint64_t{1};
  }
  if (value > UINT32_MAX) return UINT32_MAX;
  uint32_t result = static_cast<uint32_t>(value);
  // Negation is done in unsigned arithmetic, so "-1" gives 4294967295, whose low byte is 255.
  return negative ? 0u - result : result;
}

}  // namespace

ImageDescription ParseImageDescription(std::string_view description) {
  ImageDescription image;
  image.file = description;
  const size_t n = description.size();
  size_t p = 0;
  while (true) {
    while (p < n && IsWhitespace(description[p])) ++p;
    size_t key_start = p;
    while (p < n && description[p] != '=' && !IsWhitespace(description[p])) ++p;
    std::string_view key = description.substr(key_start, p - key_start);
    while (p < n && IsWhitespace(description[p])) ++p;
    // A key without '=' or without an opening quote ends parsing; fields set by earlier items stay
    // set.
    if (p >= n || description[p] != '=') break;
    ++p;
    while (p < n && IsWhitespace(description[p])) ++p;
    if (p >= n || description[p] != '\'') break;
    size_t value_start = ++p;
    // A value cannot contain a quote: the first quote after the opening one closes it.
    size_t close = description.find('\'', value_start);
    if (close == std::string_view::npos) break;
    std::string_view value = description.substr(value_start, close - value_start);
    p = close + 1;

    if (!value.empty()) {
      if (key == "file" || key == "res") {
        image.file = value;
      } else if (key == "dest") {
        image.dest = ParseRect(value);
      } else if (key == "source") {
        image.source = ParseRect(value);
      } else if (key == "corner") {
        image.corner = ParseRect(value);
      } else if (key == "fade") {
        image.fade = static_cast<uint8_t>(ParseUnsigned(value));
      } else if (key == "xtiled") {
        image.xtiled = ParseBool(value);
      } else if (key == "ytiled") {
        image.ytiled = ParseBool(value);
      } else if (key == "playcount") {
        image.playcount = ParseInt(value);
      }
    }

    // Exactly one space, then more text: anything else ends the description.
    if (p + 1 < n && description[p] == ' ' && description[p + 1] != ' ') {
      // For example, "file='a' dest='1,2,3,4'" goes on to dest after 'a'. With two spaces between
      // the items, dest is never read.
      ++p;
    } else {
      break;
    }
  }
  return image;
}

}  // namespace skin
