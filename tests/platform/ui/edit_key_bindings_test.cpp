/*
 * Checks how EditActionForKey turns a key and its Shift and Ctrl bits into an edit action for a
 * text box, both for single cases and across the whole EditKeyBindings table. One table of cases
 * covers a plain box, including keys it leaves unbound, which give an empty EditAction. Three
 * tests then walk every binding: no key and modifier pair repeats, and Shift on a move selects; a
 * read-only kind drops text-changing commands; a password kind never yields copy, cut or word
 * commands.
 */
#include "ui/edit_key_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace ui {
namespace {

using C = EditCommand;

constexpr unsigned kShift = kModShift;
constexpr unsigned kCtrl = kModControl;
// A value-initialized kind, used as the ordinary editable box.
constexpr EditBoxKind kPlain{};

// Prints the key as its enum's integer and the modifiers as the raw bitmask, so a failing case can
// be told apart.
std::string Describe(Key key, unsigned modifiers) {
  return "key " + std::to_string(static_cast<int>(key)) + " modifiers " + std::to_string(modifiers);
}

// The commands that only move the caret; these are exactly the ones whose Shift variant must
// select, so a new move command has to be listed here too.
bool IsMove(EditCommand command) {
  switch (command) {
    case C::kCharLeft:
    case C::kCharRight:
    case C::kWordLeft:
    case C::kWordRight:
    case C::kLineUp:
    case C::kLineDown:
    case C::kPageUp:
    case C::kPageDown:
    case C::kLineStart:
    case C::kLineEnd:
    case C::kDocumentStart:
    case C::kDocumentEnd:
      return true;
    default:
      return false;
  }
}

TEST(EditKeyBindingsTest, KeysNameTheCommandsOfADesktopTextBox) {
  struct Case {
    Key key;
    unsigned modifiers;
    EditAction expected;
  };
  const Case cases[] = {
      {Key::kLeft, 0, {C::kCharLeft, false}},
      {Key::kRight, kCtrl, {C::kWordRight, false}},
      {Key::kLeft, kCtrl | kShift, {C::kWordLeft, true}},
      {Key::kUp, kCtrl, {C::kLineUp, false}},
      {Key::kPageDown, kShift, {C::kPageDown, true}},
      {Key::kHome, 0, {C::kLineStart, false}},
      {Key::kHome, kCtrl, {C::kDocumentStart, false}},
      {Key::kEnd, kShift, {C::kLineEnd, true}},
      {Key::kEnd, kCtrl | kShift, {C::kDocumentEnd, true}},
      {Key::kA, kCtrl, {C::kSelectAll, false}},
      {Key::kBackSpace, 0, {C::kDeleteBackward, false}},
      {Key::kBackSpace, kCtrl, {C::kDeleteWordBackward, false}},
      {Key::kDelete, kCtrl, {C::kDeleteWordForward, false}},
      {Key::kDelete, kShift, {C::kCut, false}},
      {Key::kZ, kCtrl, {C::kUndo, false}},
      {Key::kZ, kCtrl | kShift, {C::kRedo, false}},
      {Key::kY, kCtrl, {C::kRedo, false}},
      {Key::kC, kCtrl, {C::kCopy, false}},
      {Key::kInsert, kCtrl, {C::kCopy, false}},
      {Key::kX, kCtrl, {C::kCut, false}},
      {Key::kV, kCtrl, {C::kPaste, false}},
      {Key::kInsert, kShift, {C::kPaste, false}},
      {Key::kReturn, kCtrl, {C::kReturn, false}},
      {Key::kTab, 0, {C::kTab, false}},
      {Key::kTab, kShift, {C::kBackTab, false}},
      {Key::kMenu, 0, {C::kContextMenu, false}},
      {Key::kF10, kShift, {C::kContextMenu, false}},
      // Keys a text box leaves to others: letters type through character input, Ctrl+Tab and F10
      // belong to the window.
      {Key::kA, 0, {}},
      {Key::kInsert, 0, {}},
      {Key::kTab, kCtrl, {}},
      {Key::kF10, 0, {}},
      {Key::kEscape, 0, {}},
      {Key::kUnknown, kCtrl, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditActionForKey(c.key, c.modifiers, kPlain), c.expected) << Describe(c.key, c.modifiers);
  }
}

TEST(EditKeyBindingsTest, EachKeyIsBoundOnceAndItsShiftVariantSelectsWhereItMoves) {
  std::set<std::pair<Key, unsigned>> seen;
  for (const EditKeyBinding& binding : EditKeyBindings()) {
    SCOPED_TRACE(Describe(binding.key, binding.modifiers));
    // emplace returns false in second when the pair is already in the set.
    EXPECT_TRUE(seen.emplace(binding.key, binding.modifiers).second) << "bound twice: the second is never reached";
    // A binding may use no modifier bits besides Shift and Ctrl.
    EXPECT_EQ(binding.modifiers & ~(kShift | kCtrl), 0u);
    bool shift = binding.modifiers & kShift;
    // select is set only for a move with Shift held, so Shift+Delete (cut) or Shift+Tab carry
    // select false.
    EXPECT_EQ(binding.action.select, shift && IsMove(binding.action.command));
    // For each unshifted move, adding Shift must give the same command with select on, e.g. Left
    // gives kCharLeft unselected and Shift+Left must give kCharLeft selecting.
    if (!shift && IsMove(binding.action.command)) {
      EditAction selecting = EditActionForKey(binding.key, binding.modifiers | kShift, kPlain);
      EXPECT_EQ(selecting, (EditAction{binding.action.command, true}));
    }
  }
}

TEST(EditKeyBindingsTest, AReadOnlyBoxRefusesEveryCommandThatChangesItsText) {
  const std::set<EditCommand> editing = {C::kDeleteBackward, C::kDeleteForward, C::kDeleteWordBackward,
                                         C::kDeleteWordForward, C::kUndo, C::kRedo, C::kCut, C::kPaste};
  for (const EditKeyBinding& binding : EditKeyBindings()) {
    SCOPED_TRACE(Describe(binding.key, binding.modifiers));
    EditAction action = EditActionForKey(binding.key, binding.modifiers, EditBoxKind{.read_only = true});
    // Commands outside the set, moves, copy and select all among them, come back unchanged; those
    // in it come back empty rather than as some other command.
    EXPECT_EQ(action, editing.count(binding.action.command) ? EditAction{} : binding.action);
  }
}

TEST(EditKeyBindingsTest, APasswordBoxLetsNothingOutAndHidesItsWords) {
  const EditBoxKind password{.password = true};
  for (const EditKeyBinding& binding : EditKeyBindings()) {
    SCOPED_TRACE(Describe(binding.key, binding.modifiers));
    // Only the command is checked here; select is checked for the cases below.
    EditCommand command = EditActionForKey(binding.key, binding.modifiers, password).command;
    EXPECT_NE(command, C::kCopy);
    EXPECT_NE(command, C::kCut);
    EXPECT_NE(command, C::kWordLeft);
    EXPECT_NE(command, C::kWordRight);
    EXPECT_NE(command, C::kDeleteWordBackward);
    EXPECT_NE(command, C::kDeleteWordForward);
  }
  // Word moves fall back to character moves that still select, so the caret does not reveal word
  // boundaries.
  EXPECT_EQ(EditActionForKey(Key::kLeft, kCtrl | kShift, password), (EditAction{C::kCharLeft, true}));
  // Word deletion falls back to deleting one character.
  EXPECT_EQ(EditActionForKey(Key::kBackSpace, kCtrl, password), (EditAction{C::kDeleteBackward, false}));
  // Shift+Delete is cut in a plain box, and cut is refused, so nothing is done.
  EXPECT_EQ(EditActionForKey(Key::kDelete, kShift, password), EditAction{});
  EXPECT_EQ(EditActionForKey(Key::kV, kCtrl, password), (EditAction{C::kPaste, false}));
  EXPECT_EQ(EditActionForKey(Key::kA, kCtrl, password), (EditAction{C::kSelectAll, false}));
}

}  // namespace
}  // namespace ui
