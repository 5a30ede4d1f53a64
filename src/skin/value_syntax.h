#pragma once

// The small value languages of attribute values: numbers, rectangles, sizes, booleans, the colour
// values of `TextColor`, event and state names, widths and heights, and the text alignment keywords.
// None of them fails: a value that does not parse reads as 0 (or leaves a setting alone, where noted),
// as skins have always been read. None reads past the end of its text.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/geometry.h"
#include "skin/build_interface.h"
#include "skin/control_vocabulary.h"

namespace skin {

using base::Rect;
using base::Size;

// Optional leading whitespace, optional sign, decimal digits; stops at the first other character.
// No digits gives 0; values past the int range saturate.
int ParseInt(std::string_view value);

// A decimal number such as "0.75", independent of the desktop's locale; anything else (and infinities
// and NaN) gives 0.
double ParseFraction(std::string_view value);

// Four integers, each read after exactly one separator character (normally ","); whitespace may follow a
// separator. "1 ,2,3,4" therefore reads 1,0,2,3. A missing number reads 0.
Rect ParseRect(std::string_view value);
Size ParseSize(std::string_view value);

// True only for exactly "true".
bool ParseBool(std::string_view value);

// A `TextColor` value: the first character (normally "#") is dropped and the rest read as hexadecimal
// AARRGGBB up to the first non-hex character.
uint32_t ParseTextColorValue(std::string_view value);

// Characters up to U+0020 skipped at the front (colour attributes that allow leading whitespace).
std::string_view SkipLeadingWhitespace(std::string_view value);

// "keydown", "mouseenter", ... ; any other name gives EventType::kNone, which never fires.
EventType ParseEventType(std::string_view name);
std::string_view EventTypeName(EventType type);  // "" for kNone

// "normal", "hot", "pushed", "disabled"; nullopt for anything else (the attribute changes nothing).
std::optional<ControlState> ParseStateName(std::string_view name);

// `width` and `height`: a fixed length (0 or more), kLengthStretch ("stretch" or -1), kLengthAuto ("auto" or -2);
// nullopt for other negative numbers, which leave the length as it was.
std::optional<int> ParseLength(std::string_view value);

// A label's `align`: the keywords left, center, right, top, vcenter, bottom are searched as substrings,
// in that order, each changing `style`. "vcenter" contains "center", so it also centres horizontally.
uint32_t ApplyLabelAlign(uint32_t style, std::string_view value);

// A rich-edit's `align`: the same search with "hcenter" for horizontal centring.
struct EditAlign {
  HorizontalAlign horizontal = HorizontalAlign::kLeft;
  VerticalAlign vertical = VerticalAlign::kTop;
};
EditAlign ApplyEditAlign(EditAlign align, std::string_view value);

// The syntax an attribute reads its value by. The readers above accept everything; `ValueFits` is the
// stricter judgement a skin author gets from `vorl-skin check`: a value it refuses is still read (as 0,
// or leaving the setting alone) but is most likely not what the author meant.
enum class ValueSyntax {
  kText,        // any text, used as it is
  kKey,         // a language key
  kFont,        // a font id
  kList,        // an attribute list
  kColour,      // a colour name of the colour table
  kImage,       // an image description
  kInt,         // a whole decimal number and nothing after it
  kCount,       // a whole number of 1 or more: smaller ones are ignored
  kPresence,    // written at all, the attribute acts whatever its value: a value saying no misleads
  kFraction,    // a decimal number such as 0.75
  kBool,        // "true" or "false"
  kRect,        // four whole numbers, each after one ","
  kSize,        // two whole numbers
  kBorderSize,  // one whole number, or four as a rect
  kLength,      // a width or height: a length of 0 or more, "stretch", "auto", -1 or -2
  kState,       // a state name
  kCursor,      // arrow, hand, ibeam
  kHorAlign,    // left, center, right
  kVerAlign,    // top, center, bottom
  kLabelAlign,  // words with at least one of the label's align keywords
  kEditAlign,   // words with at least one of the rich-edit's align keywords
};

bool ValueFits(ValueSyntax syntax, std::string_view value);
// What a fitting value looks like, for the message about one that does not ("a whole number").
std::string_view DescribeSyntax(ValueSyntax syntax);

}  // namespace skin
