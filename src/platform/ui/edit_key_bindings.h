#pragma once

// What the keys do in a text box, as one table: a key with Shift and Ctrl names a command, and the
// box then either carries it out or refuses it. Kept apart from the box so the table can be read and
// checked without a window.

#include <span>

#include "key.h"

namespace ui {

enum class EditCommand {
  kNone,
  kCharLeft,
  kCharRight,
  kWordLeft,
  kWordRight,
  kLineUp,
  kLineDown,
  kPageUp,
  kPageDown,
  kLineStart,
  kLineEnd,
  kDocumentStart,
  kDocumentEnd,
  kSelectAll,
  kDeleteBackward,
  kDeleteForward,
  kDeleteWordBackward,
  kDeleteWordForward,
  kUndo,
  kRedo,
  kCopy,
  kCut,
  kPaste,
  kReturn,   // a line break, or the box's return message
  kTab,      // a tab typed, or the focus moved on
  kBackTab,  // the focus moved back
  kContextMenu,
};

struct EditAction {
  EditCommand command = EditCommand::kNone;
  bool select = false;  // a move that extends the selection instead of dropping it

  bool operator==(const EditAction&) const = default;
};

struct EditKeyBinding {
  Key key;
  unsigned modifiers;  // exactly these of kModShift and kModControl
  EditAction action;
};

struct EditBoxKind {
  bool read_only = false;
  bool password = false;
};

// Every binding; a key and modifiers not listed do nothing in a text box.
std::span<const EditKeyBinding> EditKeyBindings();

// What a key with these modifiers does in a box of this kind: kNone when it is not bound or the box
// refuses it. A read-only box changes no text; a password box lets none of its text out and moves and
// deletes by character where others go by word, so its words' lengths stay hidden.
EditAction EditActionForKey(Key key, unsigned modifiers, const EditBoxKind& box);

}  // namespace ui
