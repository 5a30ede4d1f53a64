/*
 * Maps a key and its Shift/Ctrl state to an edit command through one flat table, then filters the
 * result by the kind of box. EditActionForKey masks the modifiers and scans the table for an exact
 * match. It then refuses commands that a read-only or password box must not run, and in a password
 * box it turns moves and deletions by word into moves and deletions by character. The helper
 * predicates exist only for that filter, and EditKeyBindings hands out the same table unchanged.
 */
#include "edit_key_bindings.h"

#include <algorithm>
#include <array>

namespace ui {
namespace {

using C = EditCommand;

// Rows match exact modifier sets, so a key that should work both with and without Shift or Ctrl
// needs one row for each combination it accepts.
constexpr unsigned kNoMod = 0;
constexpr unsigned kShift = kModShift;
constexpr unsigned kCtrl = kModControl;
constexpr unsigned kCtrlShift = kModControl | kModShift;

// Do rows leave select false, so the move drops the selection; Select rows extend it, which is the
// only difference between a Shift+move row and a plain move row.
constexpr EditAction Do(EditCommand command) { return {command, false}; }
constexpr EditAction Select(EditCommand command) { return {command, true}; }

// Ctrl leaves the vertical moves as they are; Alt never reaches a text box as a key (it is the
// window's system key).
constexpr std::array kBindings = std::to_array<EditKeyBinding>({
    {Key::kLeft, kNoMod, Do(C::kCharLeft)},          {Key::kLeft, kShift, Select(C::kCharLeft)},
    {Key::kLeft, kCtrl, Do(C::kWordLeft)},           {Key::kLeft, kCtrlShift, Select(C::kWordLeft)},
    {Key::kRight, kNoMod, Do(C::kCharRight)},        {Key::kRight, kShift, Select(C::kCharRight)},
    {Key::kRight, kCtrl, Do(C::kWordRight)},         {Key::kRight, kCtrlShift, Select(C::kWordRight)},
    {Key::kUp, kNoMod, Do(C::kLineUp)},              {Key::kUp, kShift, Select(C::kLineUp)},
    {Key::kUp, kCtrl, Do(C::kLineUp)},               {Key::kUp, kCtrlShift, Select(C::kLineUp)},
    {Key::kDown, kNoMod, Do(C::kLineDown)},          {Key::kDown, kShift, Select(C::kLineDown)},
    {Key::kDown, kCtrl, Do(C::kLineDown)},           {Key::kDown, kCtrlShift, Select(C::kLineDown)},
    {Key::kPageUp, kNoMod, Do(C::kPageUp)},          {Key::kPageUp, kShift, Select(C::kPageUp)},
    {Key::kPageUp, kCtrl, Do(C::kPageUp)},           {Key::kPageUp, kCtrlShift, Select(C::kPageUp)},
    {Key::kPageDown, kNoMod, Do(C::kPageDown)},      {Key::kPageDown, kShift, Select(C::kPageDown)},
    {Key::kPageDown, kCtrl, Do(C::kPageDown)},       {Key::kPageDown, kCtrlShift, Select(C::kPageDown)},
    {Key::kHome, kNoMod, Do(C::kLineStart)},         {Key::kHome, kShift, Select(C::kLineStart)},
    {Key::kHome, kCtrl, Do(C::kDocumentStart)},      {Key::kHome, kCtrlShift, Select(C::kDocumentStart)},
    {Key::kEnd, kNoMod, Do(C::kLineEnd)},            {Key::kEnd, kShift, Select(C::kLineEnd)},
    {Key::kEnd, kCtrl, Do(C::kDocumentEnd)},         {Key::kEnd, kCtrlShift, Select(C::kDocumentEnd)},
    {Key::kA, kCtrl, Do(C::kSelectAll)},             {Key::kA, kCtrlShift, Do(C::kSelectAll)},

    {Key::kBackSpace, kNoMod, Do(C::kDeleteBackward)},    {Key::kBackSpace, kShift, Do(C::kDeleteBackward)},
    {Key::kBackSpace, kCtrl, Do(C::kDeleteWordBackward)}, {Key::kBackSpace, kCtrlShift, Do(C::kDeleteWordBackward)},
    {Key::kDelete, kNoMod, Do(C::kDeleteForward)},        {Key::kDelete, kShift, Do(C::kCut)},
    {Key::kDelete, kCtrl, Do(C::kDeleteWordForward)},     {Key::kDelete, kCtrlShift, Do(C::kCut)},
    {Key::kZ, kCtrl, Do(C::kUndo)},                       {Key::kZ, kCtrlShift, Do(C::kRedo)},
    {Key::kY, kCtrl, Do(C::kRedo)},                       {Key::kY, kCtrlShift, Do(C::kRedo)},

    {Key::kC, kCtrl, Do(C::kCopy)},      {Key::kC, kCtrlShift, Do(C::kCopy)},
    {Key::kX, kCtrl, Do(C::kCut)},       {Key::kX, kCtrlShift, Do(C::kCut)},
    {Key::kV, kCtrl, Do(C::kPaste)},     {Key::kV, kCtrlShift, Do(C::kPaste)},
    {Key::kInsert, kCtrl, Do(C::kCopy)}, {Key::kInsert, kShift, Do(C::kPaste)},

    {Key::kReturn, kNoMod, Do(C::kReturn)}, {Key::kReturn, kShift, Do(C::kReturn)},
    {Key::kReturn, kCtrl, Do(C::kReturn)},  {Key::kReturn, kCtrlShift, Do(C::kReturn)},
    {Key::kTab, kNoMod, Do(C::kTab)},       {Key::kTab, kShift, Do(C::kBackTab)},

    {Key::kMenu, kNoMod, Do(C::kContextMenu)}, {Key::kMenu, kShift, Do(C::kContextMenu)},
    {Key::kMenu, kCtrl, Do(C::kContextMenu)},  {Key::kMenu, kCtrlShift, Do(C::kContextMenu)},
    {Key::kF10, kShift, Do(C::kContextMenu)},  {Key::kF10, kCtrlShift, Do(C::kContextMenu)},
});

// These commands alter the box's content and are refused by a read-only box; Undo and Redo count
// because they bring back other text.
bool ChangesText(EditCommand command) {
  switch (command) {
    case C::kDeleteBackward:
    case C::kDeleteForward:
    case C::kDeleteWordBackward:
    case C::kDeleteWordForward:
    case C::kUndo:
    case C::kRedo:
    case C::kCut:
    case C::kPaste:
      return true;
    default:
      return false;
  }
}

// These commands put the box's text on the clipboard and are refused by a password box; Paste is
// not among them, so pasting into a writable password box still works.
bool LetsTextOut(EditCommand command) { return command == C::kCopy || command == C::kCut; }

// Turns moves and deletions by word into their by-character forms; other commands pass through
// unchanged, and the caller keeps the select flag as it was.
EditCommand ByCharacter(EditCommand command) {
  switch (command) {
    case C::kWordLeft:
      return C::kCharLeft;
    case C::kWordRight:
      return C::kCharRight;
    case C::kDeleteWordBackward:
      return C::kDeleteBackward;
    case C::kDeleteWordForward:
      return C::kDeleteForward;
    default:
      return command;
  }
}

}  // namespace

std::span<const EditKeyBinding> EditKeyBindings() { return kBindings; }

EditAction EditActionForKey(Key key, unsigned modifiers, const EditBoxKind& box) {
  // Alt and any other bits are dropped so they cannot block a match. For example, Ctrl+Alt+Left is
  // looked up as Ctrl+Left and gives WordLeft.
  modifiers &= kModShift | kModControl;
  // A linear scan where the first matching row wins, so a row further down with the same key and
  // modifiers would never be reached.
  auto binding = std::find_if(kBindings.begin(), kBindings.end(),
                              [&](const EditKeyBinding& b) { return b.key == key && b.modifiers == modifiers; });
  // An unbound combination returns the default action: kNone with select false.
  if (binding == kBindings.end()) return {};
  EditAction action = binding->action;
  // A refused command yields kNone, not a substitute. For example, Shift+Delete (Cut) in a
  // password box does nothing at all rather than deleting the selection.
  if ((box.read_only && ChangesText(action.command)) || (box.password && LetsTextOut(action.command))) return {};
  // This runs only after the refusal check. Ctrl+Backspace in a password box becomes
  // DeleteBackward, while in a read-only password box it has already been refused as a text
  // change.
  if (box.password) action.command = ByCharacter(action.command);
  return action;
}

}  // namespace ui
