/*
 * Tests TextEditModel, the text, caret, selection and history behind an edit box, with no window
 * involved. Each test builds a model, sets its text and options, drives it through Select,
 * SetCaret, Insert, the move and delete calls, Undo and Redo, then checks text(), caret() and the
 * selection. Text is UTF-8 and every offset is a byte offset. The length limit counts UTF-16 units
 * instead, so the cases mix one-byte letters with kZhong (three bytes, one unit) and kSmile (four
 * bytes, two units). Most tests are tables of cases run through one loop, with each failure
 * labelled by its case.
 */
#include "ui/text_edit_model.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

using Source = TextEditModel::Source;

// "中" is three bytes, "😀" four (two UTF-16 units).
constexpr std::string_view kZhong = "\xE4\xB8\xAD";
constexpr std::string_view kSmile = "\xF0\x9F\x98\x80";

// Concatenates count copies of piece, so Repeat(kSmile, 3) is 12 bytes. A count of zero gives an
// empty string.
std::string Repeat(std::string_view piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(TextEditModelTest, InsertReplacesTheSelectionWithCleanedTextWithinTheRules) {
  // Select receives anchor and caret, and an anchor past the caret makes a backward selection.
  // changed is what Insert must return, and caret_after is a byte offset. Worked case: "abcde" at
  // limit 5 with 1..3 selected first drops "bc", which leaves 3 units and room for 2, so "xyz"
  // becomes "xy" and the caret lands at 3.
  struct Case {
    const char* what;
    std::string text;
    size_t anchor, caret;
    std::string insert;
    bool multi_line, number_only, read_only;
    size_t limit;
    bool changed;
    std::string result;
    size_t caret_after;
  } cases[] = {
      {"into the middle", "abcd", 2, 2, "XY", true, false, false, 100, true, "abXYcd", 4},
      {"over a selection made backwards", "abcd", 3, 1, "-", true, false, false, 100, true, "a-d", 2},
      {"line breaks of every platform", "", 0, 0, "a\r\nb\rc\nd", true, false, false, 100, true, "a\nb\nc\nd", 7},
      {"control characters but tab dropped", "", 0, 0, std::string("a\x01\tb\x7F\0c", 7), true, false, false, 100, true,
       "a\tbc", 4},
      {"single line keeps the first line", "x", 1, 1, "one\ntwo", false, false, false, 100, true, "xone", 4},
      {"digits in a number box", "1", 1, 1, "234", true, true, false, 100, true, "1234", 4},
      {"a letter in a number box", "1", 1, 1, "2a", true, true, false, 100, false, "1", 1},
      {"read-only", "abc", 0, 3, "x", true, false, true, 100, false, "abc", 3},
      {"ill-formed UTF-8", "abc", 3, 3, "\xC3", true, false, false, 100, false, "abc", 3},
      {"cut at the limit", "abc", 3, 3, "defgh", true, false, false, 5, true, "abcde", 5},
      {"full box", "abcde", 5, 5, "f", true, false, false, 5, false, "abcde", 5},
      {"a full box may still replace its selection", "abcde", 1, 3, "xyz", true, false, false, 5, true, "axyde", 3},
      {"a surrogate pair is not split at the limit", "abcd", 4, 4, std::string(kSmile), true, false, false, 5, false,
       "abcd", 4},
      {"the pair fits exactly", "abc", 3, 3, std::string(kSmile) + "x", true, false, false, 5, true,
       "abc" + std::string(kSmile), 7},
      {"nothing to insert into nothing", "ab", 1, 1, "\x01", true, false, false, 100, false, "ab", 1},
      {"an empty insertion deletes the selection", "abc", 0, 2, "", true, false, false, 100, true, "c", 0},
  };
  // Each case gets a fresh model, so no history or option carries over from the case before.
  for (const Case& c : cases) {
    TextEditModel model;
    model.SetLimit(c.limit);
    model.SetText(c.text);
    model.SetMultiLine(c.multi_line);
    model.SetNumberOnly(c.number_only);
    model.SetReadOnly(c.read_only);
    model.Select(c.anchor, c.caret);
    EXPECT_EQ(model.Insert(c.insert), c.changed) << c.what;
    EXPECT_EQ(model.text(), c.result) << c.what;
    EXPECT_EQ(model.caret(), c.caret_after) << c.what;
    // When the insertion changed the text, it replaced the selection, so none may remain. Cases
    // that change nothing are not held to this.
    EXPECT_FALSE(model.HasSelection() && c.changed) << c.what;
  }
}

TEST(TextEditModelTest, TheLimitCountsUtf16UnitsEvenForTextFromTheProgram) {
  TextEditModel model;
  // 40000 one-unit letters are cut to the default limit, so the byte count equals kDefaultLimit.
  model.SetText(Repeat("x", 40000));
  EXPECT_EQ(model.text().size(), TextEditModel::kDefaultLimit);
  // Characters past U+FFFF take two units each; the cut never splits one.
  model.SetText(Repeat(kSmile, 20000));
  // 20000 pairs would be 40000 units. 16383 pairs make 32766, and one more pair would pass the
  // limit, so the cut stops a unit short rather than split a pair.
  EXPECT_EQ(model.length_in_units(), 32766u);
  EXPECT_EQ(model.text().size(), 16383u * 4);
  // A pair needs two units with only one left free, so it is refused whole, while a one-byte
  // letter fills the last unit.
  EXPECT_FALSE(model.Insert(kSmile));
  EXPECT_TRUE(model.Insert("a"));
  EXPECT_EQ(model.length_in_units(), 32767u);
  // The count follows every edit, undo included.
  model.Select(0, 4);
  // Bytes 0..4 hold one pair, which is two units. Replacing it with a single 中 takes the length
  // down by one, and Undo restores it.
  EXPECT_TRUE(model.Insert(kZhong));
  EXPECT_EQ(model.length_in_units(), 32766u);
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(model.length_in_units(), 32767u);
  // Ill-formed text from the program shows, with replacement characters.
  model.SetText("a\xFF" "b");
  // The lone 0xFF byte becomes U+FFFD, which takes three bytes in UTF-8.
  EXPECT_EQ(model.text(), "a\xEF\xBF\xBD" "b");
}

TEST(TextEditModelTest, CaretMovesByCharacterAndWordOnCharacterBoundaries) {
  const std::string text = "ab, " + std::string(kZhong) + std::string(kZhong) + "  cd\nef";
  // Offsets: "a" 0, "," 2, the first "中" 4, the spaces 10, "c" 12, the line break 14, "e" 15, the end 17.
  TextEditModel model;
  model.SetText(text);
  // Gives, for each start offset, what each movement call returns. A punctuation run counts as a
  // word: from 4 the previous word start is the "," at 2. The two ideographs count as one word:
  // from 4 the next word end is 10, and from 12 the previous word start is 4.
  struct Case {
    size_t from;
    size_t previous_char, next_char, previous_word, next_word, line_start, line_end;
  } cases[] = {
      {0, 0, 1, 0, 2, 0, 14},
      {2, 1, 3, 0, 3, 0, 14},
      {4, 3, 7, 2, 10, 0, 14},
      {5, 3, 7, 2, 10, 0, 14},  // inside "中": taken as its start
      {12, 11, 13, 4, 14, 0, 14},
      {14, 13, 15, 12, 15, 0, 14},
      {15, 14, 16, 14, 17, 15, 17},
      {17, 16, 17, 15, 17, 15, 17},
      {99, 16, 17, 15, 17, 15, 17},
  };
  // An offset past the text, such as 99, acts as its end, 17. Line bounds stop at the break at 14,
  // which belongs to the first line, so 15 starts the second.
  for (const Case& c : cases) {
    EXPECT_EQ(model.PreviousChar(c.from), c.previous_char) << c.from;
    EXPECT_EQ(model.NextChar(c.from), c.next_char) << c.from;
    EXPECT_EQ(model.PreviousWordStart(c.from), c.previous_word) << c.from;
    EXPECT_EQ(model.NextWordEnd(c.from), c.next_word) << c.from;
    EXPECT_EQ(model.LineStart(c.from), c.line_start) << c.from;
    EXPECT_EQ(model.LineEnd(c.from), c.line_end) << c.from;
  }
}

TEST(TextEditModelTest, TheCaretNeverStopsInsideACharacterMadeOfSeveralCodePoints) {
  const std::string jp = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5";  // the flag of Japan: two regional letters
  const std::string fr = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  const std::string jamo = "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8";  // one Hangul syllable in three jamo
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string ka = "\xE0\xA4\x95";  // Devanagari KA, then the vowel sign I
  const std::string sign_i = "\xE0\xA4\xBF";
  // begin..end is one user-perceived character. backspaced is the text after DeleteBackward at
  // end, which can differ from removing the whole character.
  struct Case {
    const char* what;
    std::string text;
    size_t begin, end;       // the character looked at
    std::string backspaced;  // after Backspace at its end
  } cases[] = {
      {"e and a combining acute", "ae\xCC\x81" "b", 1, 4, "ab"},
      {"a pair of regional letters", jp + fr, 8, 16, jp},
      // Flags pair up from the start of their run, which lies further back than any cluster reaches.
      {"flags deep in a long run", "x" + Repeat(jp, 150), 1 + 8 * 100, 1 + 8 * 101, "x" + Repeat(jp, 149)},
      {"emoji joined into one", "a" + family + "b", 1, 19, "ab"},
      // Backspace takes back what was typed last where Pango says so: one jamo, one vowel sign.
      {"Hangul jamo", jamo + "a", 0, 9, jamo.substr(0, 6) + "a"},
      {"a consonant and its vowel sign", ka + sign_i, 0, 6, ka},
  };
  // In the long-run case 150 flags of 8 bytes follow "x", so the 101st flag spans bytes 801..809.
  for (const Case& c : cases) {
    TextEditModel model;
    model.SetText(c.text);
    EXPECT_EQ(model.NextChar(c.begin), c.end) << c.what;
    EXPECT_EQ(model.PreviousChar(c.end), c.begin) << c.what;
    // Every byte strictly inside the character, for example bytes 2 and 3 of e with its acute,
    // must snap back to begin.
    for (size_t inside = c.begin + 1; inside < c.end; ++inside) {
      model.SetCaret(inside, false);  // as a click or a program's selection asks
      EXPECT_EQ(model.caret(), c.begin) << c.what << " at " << inside;
    }
    model.SetCaret(c.begin, false);
    model.MoveRight(true, false);
    EXPECT_EQ(model.SelectedText(), c.text.substr(c.begin, c.end - c.begin)) << c.what;
    model.SetCaret(c.begin, false);
    // Forward delete removes the whole character. Backspace follows its own rule, so the text is
    // reset before it is checked.
    EXPECT_TRUE(model.DeleteForward(false)) << c.what;
    EXPECT_EQ(model.text(), c.text.substr(0, c.begin) + c.text.substr(c.end)) << c.what;
    model.SetText(c.text);
    model.SetCaret(c.end, false);
    EXPECT_TRUE(model.DeleteBackward(false)) << c.what;
    EXPECT_EQ(model.text(), c.backspaced) << c.what;
  }
}

TEST(TextEditModelTest, ArrowsExtendOrCollapseTheSelection) {
  TextEditModel model;
  model.SetText("hello world");
  model.SetCaret(5, false);
  // The first argument extends the selection and the second moves by word, as the results show:
  // from 5, one character adds " " and one word adds "world".
  model.MoveRight(true, false);
  model.MoveRight(true, true);
  EXPECT_EQ(model.SelectedText(), " world");
  model.MoveLeft(false, false);  // collapses to the selection's start
  EXPECT_EQ(model.caret(), 5u);
  EXPECT_FALSE(model.HasSelection());
  model.MoveLeft(true, true);
  EXPECT_EQ(model.SelectedText(), "hello");
  model.MoveRight(false, false);
  EXPECT_EQ(model.caret(), 5u);
  model.SelectAll();
  EXPECT_EQ(model.Selection(), (std::pair<size_t, size_t>{0, 11}));
}

TEST(TextEditModelTest, WordAndLineSelection) {
  const std::string text = "say " + std::string(kZhong) + "文, ok\n\nlast   line";
  TextEditModel model;
  model.SetText(text);
  // Offsets in text: 中文 4..10, "," at 10, "ok" 12..14, the breaks at 14 and 15, and three spaces
  // at 20..23. A break on its own is a word. At 15 the line is the empty one between the two
  // breaks, and 99 is taken as the end, inside "line".
  struct Case {
    size_t at;
    std::string word, line;
  } cases[] = {
      {1, "say", "say 中文, ok"},
      {3, " ", "say 中文, ok"},
      {6, "中文", "say 中文, ok"},
      {10, ",", "say 中文, ok"},
      {14, "ok", "say 中文, ok"},  // at the end of a line: the word before it
      {15, "\n", ""},
      {20, "   ", "last   line"},
      {99, "line", "last   line"},
  };
  for (const Case& c : cases) {
    model.SelectWordAt(c.at);
    EXPECT_EQ(model.SelectedText(), c.word) << c.at;
    model.SelectLineAt(c.at);
    EXPECT_EQ(model.SelectedText(), c.line) << c.at;
  }
}

TEST(TextEditModelTest, DeletingByCharacterWordAndSelection) {
  // All cases start from "ab, 中d": "," at 2, the space at 3, 中 at 4..7, d at 7, end at 8. Word
  // deletes take the ideograph with the letter after it, and forward by word from 3 removes the
  // space together with the word. A selection is deleted whole, whichever direction is asked for.
  struct Case {
    bool backward, by_word;
    size_t anchor, caret;
    std::string result;
    size_t caret_after;
  } cases[] = {
      {true, false, 7, 7, "ab, d", 4},
      {true, true, 8, 8, "ab, ", 4},
      {false, false, 0, 0, "b, " + std::string(kZhong) + "d", 0},
      {false, true, 3, 3, "ab,", 3},
      {true, false, 0, 0, "ab, " + std::string(kZhong) + "d", 0},
      {false, false, 1, 3, "a " + std::string(kZhong) + "d", 1},
  };
  for (const Case& c : cases) {
    TextEditModel model;
    model.SetText("ab, " + std::string(kZhong) + "d");
    model.Select(c.anchor, c.caret);
    c.backward ? model.DeleteBackward(c.by_word) : model.DeleteForward(c.by_word);
    EXPECT_EQ(model.text(), c.result) << c.anchor << "," << c.caret << " " << c.backward << c.by_word;
    EXPECT_EQ(model.caret(), c.caret_after) << c.anchor << "," << c.caret;
  }
  // Read-only refuses both a key delete and deleting a selection. Each returns false and the text
  // stays as it was.
  TextEditModel read_only;
  read_only.SetText("abc");
  read_only.SetReadOnly(true);
  EXPECT_FALSE(read_only.DeleteBackward(false));
  read_only.SelectAll();
  EXPECT_FALSE(read_only.DeleteSelection());
  EXPECT_EQ(read_only.text(), "abc");
}

TEST(TextEditModelTest, TheInputMethodSeesTheCaretsLineAndDeletesOnlyInsideTheText) {
  TextEditModel model;
  model.SetText("first\n" + Repeat(kZhong, 1000) + "\nlast");
  model.SetCaret(6 + 1500, false);  // the 500th "中" of the long line
  auto [begin, end] = model.AroundCaret(100);
  // The caret is at byte 1506, and the reach is 100 bytes each side. 1406 and 1606 fall inside
  // characters, so both ends move inward to the nearest boundary: 1407 and 1605.
  EXPECT_EQ(begin, 6u + 1401);  // cut on the characters nearest inside the reach
  EXPECT_EQ(end, 6u + 1599);
  model.SetCaret(2, false);
  // The reach never crosses a line break, so the short first line comes back whole.
  EXPECT_EQ(model.AroundCaret(100), (std::pair<size_t, size_t>{0, 5}));  // a short line whole

  // "ab中cd" with the caret after "中" (byte 5); offsets and counts are in code points.
  struct Case {
    // offset is counted in code points from the caret, negative going back, and count in code
    // points from there. For example, -1,1 removes 中 and moves the caret to 2, and -2,4 removes
    // "b中cd", leaving "a". A range that leaves the text, or a negative count, is refused whole
    // rather than clipped.
    long offset, count;
    bool accepted;
    std::string result;
    size_t caret_after;
  } cases[] = {
      {-1, 1, true, "abcd", 2},
      {0, 2, true, "ab" + std::string(kZhong), 5},
      {1, 1, true, "ab" + std::string(kZhong) + "c", 5},
      {-2, 4, true, "a", 1},
      {-4, 1, false, "ab" + std::string(kZhong) + "cd", 5},  // starts before the text
      {0, 3, false, "ab" + std::string(kZhong) + "cd", 5},   // runs past its end
      {0, -1, false, "ab" + std::string(kZhong) + "cd", 5},
  };
  for (const Case& c : cases) {
    model.SetText("ab" + std::string(kZhong) + "cd");
    model.SetCaret(5, false);
    EXPECT_EQ(model.DeleteAroundCaret(c.offset, c.count), c.accepted) << c.offset << "," << c.count;
    EXPECT_EQ(model.text(), c.result) << c.offset << "," << c.count;
    EXPECT_EQ(model.caret(), c.caret_after) << c.offset << "," << c.count;
  }
  model.SetReadOnly(true);
  // Read-only refuses deletes from the input method too.
  EXPECT_FALSE(model.DeleteAroundCaret(-1, 1));
}

TEST(TextEditModelTest, TypingIsUndoneAsOneStepUntilTheCaretMoves) {
  TextEditModel model;
  model.SetText("start");
  // Three letters typed at the end of "start" merge into one undo step.
  for (char c : std::string("abc")) model.Insert(std::string(1, c), Source::kTyping);
  // Moving the caret closes that step, so "xy" typed at 0 becomes a second step.
  model.SetCaret(0, false);
  model.Insert("x", Source::kTyping);
  model.Insert("y", Source::kTyping);
  // Extends the selection from the caret at 2 to 7, which selects "start".
  model.SetCaret(7, true);
  model.Insert("Z", Source::kOther);  // a paste over a selection
  EXPECT_EQ(model.text(), "xyZabc");
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(model.text(), "xystartabc");
  EXPECT_EQ(model.Selection(), (std::pair<size_t, size_t>{2, 7}));  // the selection comes back
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(model.text(), "startabc");
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(model.text(), "start");
  EXPECT_FALSE(model.Undo());
  // Redo replays the "abc" step and puts the caret after it, at 8.
  EXPECT_TRUE(model.Redo());
  EXPECT_EQ(model.text(), "startabc");
  EXPECT_EQ(model.caret(), 8u);
  // A new edit drops what could be redone.
  model.Insert("!", Source::kTyping);
  EXPECT_FALSE(model.Redo());
  EXPECT_EQ(model.text(), "startabc!");
  // A line break ends the typing step.
  model.Insert("\n", Source::kTyping);
  model.Insert("n", Source::kTyping);
  // The break closed the typing step, so Undo removes only the "n" typed after it.
  model.Undo();
  EXPECT_EQ(model.text(), "startabc!\n");
  // The program's text starts a new history.
  model.SetText("fresh");
  EXPECT_FALSE(model.CanUndo());
}

TEST(TextEditModelTest, UndoHistoryIsBounded) {
  TextEditModel model;
  // Every insert follows a caret move, so each one is its own undo step.
  for (int i = 0; i < 1000; ++i) {
    model.SetCaret(0, false);
    model.Insert("x", Source::kTyping);
  }
  int steps = 0;
  while (model.Undo()) ++steps;
  // Each step undone removed one "x", so the number of steps kept lies between 50 and 999.
  EXPECT_EQ(model.text().size(), 1000u - steps);
  EXPECT_LT(steps, 1000);
  EXPECT_GE(steps, 50);
}

TEST(TextEditModelTest, PasswordMaskMapsOffsetsBothWays) {
  TextEditModel model;
  model.SetText("a" + std::string(kZhong) + std::string(kSmile) + "b");
  EXPECT_EQ(model.MaskedText(), "****");
  // The mask shows one "*" per character whatever its size in bytes ("a" 1, 中 3, the pair 4, "b"
  // 1). So byte offsets 0, 1, 4, 8 and 9 map to masked 0..4, and the mapping runs back the same
  // way.
  struct Case {
    size_t pos, masked;
  } cases[] = {{0, 0}, {1, 1}, {4, 2}, {8, 3}, {9, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(model.ToMasked(c.pos), c.masked);
    EXPECT_EQ(model.FromMasked(c.masked), c.pos);
  }
}

}  // namespace
}  // namespace ui
