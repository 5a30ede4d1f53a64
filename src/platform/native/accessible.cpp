/*
 * Exposes the kit's painted controls to the ATK accessibility toolkit. Each AccessibleNode gets a
 * GObject on first request. Its type is chosen by which of action, text and value the node offers
 * at that moment. The type's methods read the node live through a back pointer, which
 * DetachAccessible clears so the object answers as defunct. The canvas's own accessible reports
 * the root node's children as its children, so the tree runs canvas accessible, top-level nodes,
 * then their descendants. Change notices compare the node with what its object last reported
 * (states, name, value) and send only the differences.
 */
#include "accessible.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "accessible_window.h"
#include "native_window.h"

namespace native {
namespace {

// --- the toolkit's object for one node ---------------------------------------------------------------

struct NodeObject {
  AtkObject parent;
  AccessibleNode* node;  // nullptr once the node is gone
  // The states last sent to the toolkit; NotifyAccessibleChanged compares the node's current
  // states against these.
  AccessibleStates reported;
  // The name last announced, owned here and compared by NotifyAccessibleChanged.
  gchar* reported_name;
  gchar* name;  // what get_name answered last; the toolkit does not free it
  // FALSE until a value has been reported, so the first value always counts as a change.
  gboolean has_reported_value;
  gdouble reported_value;
};

struct NodeObjectClass {
  AtkObjectClass parent_class;
};

NodeObject* AsNode(gpointer object) { return reinterpret_cast<NodeObject*>(object); }
AccessibleNode* NodeOf(gpointer object) { return AsNode(object)->node; }

// Any role not listed falls through to ATK_ROLE_UNKNOWN.
AtkRole ToAtk(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kPanel:
      return ATK_ROLE_PANEL;
    case AccessibleRole::kFiller:
      return ATK_ROLE_FILLER;
    case AccessibleRole::kLabel:
      return ATK_ROLE_LABEL;
    case AccessibleRole::kPushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::kCheckBox:
      return ATK_ROLE_CHECK_BOX;
    case AccessibleRole::kRadioButton:
      return ATK_ROLE_RADIO_BUTTON;
    case AccessibleRole::kText:
      return ATK_ROLE_TEXT;
    case AccessibleRole::kPasswordText:
      return ATK_ROLE_PASSWORD_TEXT;
    case AccessibleRole::kList:
      return ATK_ROLE_LIST;
    case AccessibleRole::kListItem:
      return ATK_ROLE_LIST_ITEM;
    case AccessibleRole::kTree:
      return ATK_ROLE_TREE;
    case AccessibleRole::kTreeItem:
      return ATK_ROLE_TREE_ITEM;
    case AccessibleRole::kComboBox:
      return ATK_ROLE_COMBO_BOX;
    case AccessibleRole::kProgressBar:
      return ATK_ROLE_PROGRESS_BAR;
    case AccessibleRole::kSlider:
      return ATK_ROLE_SLIDER;
    case AccessibleRole::kScrollBar:
      return ATK_ROLE_SCROLL_BAR;
  }
  return ATK_ROLE_UNKNOWN;
}

// Each state with its toolkit name, for building state sets and telling changes.
struct StateBit {
  bool AccessibleStates::*field;
  AtkStateType type;
};
// The enabled field appears twice because ATK splits it into ENABLED and SENSITIVE, and both
// follow the one field.
constexpr std::array kStateBits{
    StateBit{&AccessibleStates::enabled, ATK_STATE_ENABLED},
    StateBit{&AccessibleStates::enabled, ATK_STATE_SENSITIVE},
    StateBit{&AccessibleStates::focusable, ATK_STATE_FOCUSABLE},
    StateBit{&AccessibleStates::focused, ATK_STATE_FOCUSED},
    StateBit{&AccessibleStates::checkable, ATK_STATE_CHECKABLE},
    StateBit{&AccessibleStates::checked, ATK_STATE_CHECKED},
    StateBit{&AccessibleStates::selectable, ATK_STATE_SELECTABLE},
    StateBit{&AccessibleStates::selected, ATK_STATE_SELECTED},
    StateBit{&AccessibleStates::editable, ATK_STATE_EDITABLE},
    StateBit{&AccessibleStates::expandable, ATK_STATE_EXPANDABLE},
    StateBit{&AccessibleStates::expanded, ATK_STATE_EXPANDED},
};

// nullptr when the node has no host window yet, and ExtentsOf then answers in client coordinates.
GtkWidget* CanvasOf(const AccessibleNode& node) {
  NativeWindow* host = node.GetAccessibleHost();
  return host ? host->canvas() : nullptr;
}

// The node's rectangle in the coordinates the toolkit asks for.
Rect ExtentsOf(const AccessibleNode& node, AtkCoordType coords) {
  Rect rect = node.GetAccessibleRect();
  GtkWidget* canvas = CanvasOf(node);
  if (!canvas) return rect;
  if (coords == ATK_XY_SCREEN) {
    int x = 0, y = 0;
    // Without a GDK window the origin stays at 0, 0.
    if (GdkWindow* window = gtk_widget_get_window(canvas)) gdk_window_get_origin(window, &x, &y);
    // A canvas without a window of its own draws on its parent's: its allocation is the offset.
    if (!gtk_widget_get_has_window(canvas)) {
      GtkAllocation allocation;
      gtk_widget_get_allocation(canvas, &allocation);
      x += allocation.x;
      y += allocation.y;
    }
    return rect.Offset(x, y);
  }
  if (coords == ATK_XY_WINDOW) {
    int x = 0, y = 0;
    // Offset of the canvas within its toplevel: for a canvas at 0, 40 in the window, a rect at 5,
    // 5 comes out at 5, 45.
    gtk_widget_translate_coordinates(canvas, gtk_widget_get_toplevel(canvas), 0, 0, &x, &y);
    return rect.Offset(x, y);
  }
  // Any other request is relative to the parent node's rectangle: a node at left 30 inside a
  // parent at left 10 gives 20. A top-level node keeps its client coordinates, which are already
  // relative to the canvas.
  if (const AccessibleNode* parent = node.GetAccessibleParent()) {
    Rect parent_rect = parent->GetAccessibleRect();
    return rect.Offset(-parent_rect.left, -parent_rect.top);
  }
  return rect;
}

void ComponentGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
  Rect rect;
  // A dead node answers with a default Rect.
  if (AccessibleNode* node = NodeOf(component)) rect = ExtentsOf(*node, coords);
  if (x) *x = rect.left;
  if (y) *y = rect.top;
  if (width) *width = rect.Width();
  if (height) *height = rect.Height();
}

gboolean ComponentGrabFocus(AtkComponent* component) {
  AccessibleNode* node = NodeOf(component);
  // TRUE only means the move was asked for; the focus changes on a later turn of the loop.
  if (!node || !node->GetAccessibleStates().focusable) return FALSE;
  node->TakeAccessibleFocus();
  return TRUE;
}

// Installed on the base type, so every node object carries AtkComponent.
void InitComponent(gpointer iface, gpointer) {
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = ComponentGetExtents;
  component->grab_focus = ComponentGrabFocus;
}

constexpr const char kClickAction[] = "click";

gboolean ActionDo(AtkAction* action, gint index) {
  AccessibleNode* node = NodeOf(action);
  // Only action 0 exists, and the node is asked about its action again at each call.
  if (index != 0 || !node || !node->HasAccessibleAction()) return FALSE;
  node->DoAccessibleAction();
  return TRUE;
}
// One action for any live node, zero for a dead one.
gint ActionCount(AtkAction* action) { return NodeOf(action) ? 1 : 0; }
const gchar* ActionName(AtkAction*, gint index) { return index == 0 ? kClickAction : nullptr; }

void InitAction(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->do_action = ActionDo;
  action->get_n_actions = ActionCount;
  action->get_name = ActionName;
  action->get_localized_name = ActionName;
}

// Empty both for a dead node and for one without text.
std::string TextOf(gpointer object) {
  AccessibleNode* node = NodeOf(object);
  if (!node) return {};
  return node->GetAccessibleText().value_or(std::string());
}

// Offsets are in characters; an end of -1 is the end of the text.
gchar* TextGet(AtkText* text, gint start, gint end) {
  // For "héllo" (5 characters, 6 bytes) with start 1 and end -1, end becomes 5 and the result is
  // "éllo".
  std::string content = TextOf(text);
  const glong count = g_utf8_strlen(content.c_str(), static_cast<gssize>(content.size()));
  if (end < 0 || end > count) end = static_cast<gint>(count);
  // A start past the end becomes the end, which yields an empty string.
  start = std::clamp(start, 0, end);
  const gchar* from = g_utf8_offset_to_pointer(content.c_str(), start);
  const gchar* to = g_utf8_offset_to_pointer(content.c_str(), end);
  // Newly allocated, for the caller to free.
  return g_strndup(from, static_cast<gsize>(to - from));
}

gint TextCount(AtkText* text) {
  std::string content = TextOf(text);
  return static_cast<gint>(g_utf8_strlen(content.c_str(), static_cast<gssize>(content.size())));
}

gunichar TextCharacterAt(AtkText* text, gint offset) {
  std::string content = TextOf(text);
  const glong count = g_utf8_strlen(content.c_str(), static_cast<gssize>(content.size()));
  // Out of range, including any offset on a dead node's empty text, gives 0.
  if (offset < 0 || offset >= count) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(content.c_str(), offset));
}

void InitText(gpointer iface, gpointer) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = TextGet;
  text->get_character_count = TextCount;
  text->get_character_at_offset = TextCharacterAt;
}

// A dead node or one without a value reads as all zeros.
AccessibleValue ValueOf(gpointer object) {
  AccessibleNode* node = NodeOf(object);
  if (!node) return {};
  return node->GetAccessibleValue().value_or(AccessibleValue{});
}

void ValueGet(AtkValue* value, gdouble* current, gchar** text) {
  if (current) *current = ValueOf(value).current;
  // No text form of the value is given.
  if (text) *text = nullptr;
}
AtkRange* ValueRange(AtkValue* value) {
  AccessibleValue v = ValueOf(value);
  return atk_range_new(v.minimum, v.maximum, nullptr);
}
gdouble ValueIncrement(AtkValue* value) { return ValueOf(value).step; }

void InitValue(gpointer iface, gpointer) {
  auto* value = static_cast<AtkValueIface*>(iface);
  value->get_value_and_text = ValueGet;
  value->get_range = ValueRange;
  value->get_increment = ValueIncrement;
}

// --- AtkObject methods -----------------------------------------------------------------------------

const gchar* ObjectName(AtkObject* object) {
  NodeObject* self = AsNode(object);
  if (!self->node) return nullptr;
  // The string handed out last time is freed here, so a returned name stays valid only until the
  // next get_name on this object or its finalize.
  g_free(self->name);
  self->name = g_strdup(self->node->GetAccessibleName().c_str());
  return self->name;
}

AtkRole ObjectRole(AtkObject* object) {
  AccessibleNode* node = NodeOf(object);
  // A dead node reports ATK_ROLE_INVALID.
  return node ? ToAtk(node->GetAccessibleRole()) : ATK_ROLE_INVALID;
}

AtkStateSet* ObjectStates(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  AccessibleNode* node = NodeOf(object);
  if (!node) {
    // A detached node reports DEFUNCT alone.
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  // Only nodes on screen are in the tree.
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  atk_state_set_add_state(set, ATK_STATE_SHOWING);
  AccessibleStates states = node->GetAccessibleStates();
  // Adds each state whose field is set; the enabled field adds both ENABLED and SENSITIVE.
  for (const StateBit& bit : kStateBits) {
    if (states.*bit.field) atk_state_set_add_state(set, bit.type);
  }
  return set;
}

gint ObjectChildCount(AtkObject* object) {
  AccessibleNode* node = NodeOf(object);
  return node ? node->GetAccessibleChildCount() : 0;
}

// Declared here and defined after AccessibleObjects, which they need in order to make objects.
AtkObject* ObjectParent(AtkObject* object);

AtkObject* ObjectRefChild(AtkObject* object, gint index);

gint ObjectIndexInParent(AtkObject* object) {
  AccessibleNode* node = NodeOf(object);
  // -1 for a dead node.
  return node ? node->GetAccessibleIndexInParent() : -1;
}

void ObjectFinalize(GObject* object) {
  NodeObject* self = AsNode(object);
  g_free(self->reported_name);
  g_free(self->name);
  // Named, not the class's parent: the subtypes with interfaces inherit this very function.
  G_OBJECT_CLASS(g_type_class_peek(ATK_TYPE_OBJECT))->finalize(object);
}

// The subtypes registered by TypeWith pass no class init of their own, so they keep these methods.
void NodeObjectClassInit(gpointer klass, gpointer) {
  auto* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->get_name = ObjectName;
  atk_class->get_role = ObjectRole;
  atk_class->ref_state_set = ObjectStates;
  atk_class->get_n_children = ObjectChildCount;
  atk_class->ref_child = ObjectRefChild;
  atk_class->get_parent = ObjectParent;
  atk_class->get_index_in_parent = ObjectIndexInParent;
  G_OBJECT_CLASS(klass)->finalize = ObjectFinalize;
}

GType NodeObjectType() {
  // Registered on the first call only; later calls return the same type.
  static GType type = [] {
    GType made = g_type_register_static_simple(ATK_TYPE_OBJECT, "VorlAccessible", sizeof(NodeObjectClass),
                                               NodeObjectClassInit, sizeof(NodeObject), nullptr, GTypeFlags(0));
    static const GInterfaceInfo kComponent{InitComponent, nullptr, nullptr};
    g_type_add_interface_static(made, ATK_TYPE_COMPONENT, &kComponent);
    return made;
  }();
  return type;
}

// The interfaces beyond AtkComponent a node's object carries: a type per combination, made once.
enum InterfaceBits : unsigned { kWithAction = 1, kWithText = 2, kWithValue = 4 };

// interfaces is a mask below 8. For example, kWithAction | kWithText = 3 registers
// "VorlAccessible3", derived from the base type, with AtkAction and AtkText added. Mask 0 reuses
// the base type itself, and each type is registered at most once and then cached.
GType TypeWith(unsigned interfaces) {
  static std::array<GType, 8> types{};
  GType& type = types[interfaces];
  if (type) return type;
  if (interfaces == 0) return type = NodeObjectType();
  std::string name = "VorlAccessible" + std::to_string(interfaces);
  // No class init, so the subtype inherits the base class's methods, ObjectFinalize included.
  type = g_type_register_static_simple(NodeObjectType(), name.c_str(), sizeof(NodeObjectClass), nullptr,
                                       sizeof(NodeObject), nullptr, GTypeFlags(0));
  static const GInterfaceInfo kAction{InitAction, nullptr, nullptr};
  static const GInterfaceInfo kText{InitText, nullptr, nullptr};
  static const GInterfaceInfo kValue{InitValue, nullptr, nullptr};
  if (interfaces & kWithAction) g_type_add_interface_static(type, ATK_TYPE_ACTION, &kAction);
  if (interfaces & kWithText) g_type_add_interface_static(type, ATK_TYPE_TEXT, &kText);
  if (interfaces & kWithValue) g_type_add_interface_static(type, ATK_TYPE_VALUE, &kValue);
  return type;
}

// --- the window's content: the kit's canvas and its accessible ---------------------------------------

struct KitCanvas {
  GtkDrawingArea parent;
  // Cleared by ForgetAccessibleCanvasOwner; from then on the accessible reports no children and
  // focus-in announces nothing.
  NativeWindow* owner;
  AtkObject* accessible;  // weak: made by GTK on first request, unset when it goes
};
struct KitCanvasClass {
  GtkDrawingAreaClass parent_class;
};
struct KitCanvasAccessible {
  GtkWidgetAccessible parent;
};
struct KitCanvasAccessibleClass {
  GtkWidgetAccessibleClass parent_class;
};

GType KitCanvasType();

// nullptr once the widget is gone from its accessible.
KitCanvas* CanvasOfAccessible(AtkObject* object) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
  return widget ? reinterpret_cast<KitCanvas*>(widget) : nullptr;
}

// The root node is not itself exposed; only its children appear under the canvas accessible.
AccessibleNode* RootOfAccessible(AtkObject* object) {
  KitCanvas* canvas = CanvasOfAccessible(object);
  return canvas && canvas->owner ? canvas->owner->delegate().OnNativeAccessibleRoot() : nullptr;
}

gboolean CanvasFocusIn(GtkWidget* widget, GdkEvent*, gpointer);

void CanvasAccessibleInitialize(AtkObject* object, gpointer widget) {
  // Chains to GtkWidgetAccessible's initialize before adding anything.
  ATK_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WIDGET_ACCESSIBLE))->initialize(object, widget);
  KitCanvas* canvas = reinterpret_cast<KitCanvas*>(widget);
  canvas->accessible = object;
  // The weak pointer sets canvas->accessible back to nullptr when the accessible is finalized, so
  // ParentObject never returns a freed object.
  g_object_add_weak_pointer(G_OBJECT(object), reinterpret_cast<gpointer*>(&canvas->accessible));
  // GTK announces the canvas itself as focused when the window gets the keyboard; after it, the
  // control that holds the focus inside is announced, so the reader lands there.
  g_signal_connect_after(widget, "focus-in-event", G_CALLBACK(CanvasFocusIn), nullptr);
}

gint CanvasChildCount(AtkObject* object) {
  AccessibleNode* root = RootOfAccessible(object);
  return root ? root->GetAccessibleChildCount() : 0;
}

AtkObject* CanvasRefChild(AtkObject* object, gint index);

void CanvasAccessibleClassInit(gpointer klass, gpointer) {
  auto* atk_class = ATK_OBJECT_CLASS(klass);
  // Overrides initialize so the canvas learns its accessible and hooks focus-in.
  atk_class->initialize = CanvasAccessibleInitialize;
  atk_class->get_n_children = CanvasChildCount;
  atk_class->ref_child = CanvasRefChild;
}

GType KitCanvasAccessibleType() {
  static GType type = g_type_register_static_simple(
      GTK_TYPE_WIDGET_ACCESSIBLE, "VorlKitCanvasAccessible", sizeof(KitCanvasAccessibleClass),
      CanvasAccessibleClassInit, sizeof(KitCanvasAccessible), nullptr, GTypeFlags(0));
  return type;
}

void KitCanvasClassInit(gpointer klass, gpointer) {
  // Makes gtk_widget_get_accessible create a KitCanvasAccessible for each canvas.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), KitCanvasAccessibleType());
  // The content is a frame for the controls inside; readers pass over it.
  gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(klass), ATK_ROLE_FILLER);
}

GType KitCanvasType() {
  static GType type = g_type_register_static_simple(GTK_TYPE_DRAWING_AREA, "VorlKitCanvas", sizeof(KitCanvasClass),
                                                    KitCanvasClassInit, sizeof(KitCanvas), nullptr, GTypeFlags(0));
  return type;
}

}  // namespace

// What the nodes' toolkit objects need of AccessibleNode's private member.
struct AccessibleObjects {
  static AtkObject* ExistingPeer(const AccessibleNode& node) { return node.peer_; }

  // The node's object, made now when it has none yet.
  static AtkObject* Peer(AccessibleNode& node) {
    // The interfaces are fixed here from what the node offers now and are not revisited later. The
    // new object's single reference is the one peer_ holds, and DetachAccessible drops it.
    if (node.peer_) return node.peer_;
    unsigned interfaces = 0;
    if (node.HasAccessibleAction()) interfaces |= kWithAction;
    if (node.GetAccessibleText()) interfaces |= kWithText;
    if (node.GetAccessibleValue()) interfaces |= kWithValue;
    auto* object = static_cast<NodeObject*>(g_object_new(TypeWith(interfaces), nullptr));
    object->node = &node;
    // Recording the current states, name and value as already reported means the first
    // NotifyAccessibleChanged sends only later differences.
    object->reported = node.GetAccessibleStates();
    object->reported_name = g_strdup(node.GetAccessibleName().c_str());
    if (auto value = node.GetAccessibleValue()) {
      object->has_reported_value = TRUE;
      object->reported_value = value->current;
    }
    node.peer_ = ATK_OBJECT(object);
    return node.peer_;
  }

  // Where the node's object hangs: its parent node's object, or the window's content.
  static AtkObject* ParentObject(AccessibleNode& node, bool make) {
    // With make false, only objects that already exist are returned, so nothing is created just to
    // send a notice. A missing parent object yields nullptr.
    if (AccessibleNode* parent = node.GetAccessibleParent()) return make ? Peer(*parent) : parent->peer_;
    GtkWidget* canvas = CanvasOf(node);
    if (!canvas) return nullptr;
    // Creates the canvas accessible if GTK has not made it yet.
    if (make) return gtk_widget_get_accessible(canvas);
    // The weak pointer; nullptr when no accessible exists.
    return reinterpret_cast<KitCanvas*>(canvas)->accessible;
  }
};

namespace {

AtkObject* ObjectParent(AtkObject* object) {
  AccessibleNode* node = NodeOf(object);
  // make is true: a toolkit asking for a parent always gets one, creating objects up the chain as
  // needed.
  return node ? AccessibleObjects::ParentObject(*node, true) : nullptr;
}

AtkObject* RefPeer(AccessibleNode* node) {
  // ref_child hands out a new reference, and the node keeps its own.
  return node ? ATK_OBJECT(g_object_ref(AccessibleObjects::Peer(*node))) : nullptr;
}

AtkObject* ObjectRefChild(AtkObject* object, gint index) {
  AccessibleNode* node = NodeOf(object);
  // Out-of-range indexes and dead nodes give nullptr.
  if (!node || index < 0 || index >= node->GetAccessibleChildCount()) return nullptr;
  return RefPeer(node->GetAccessibleChildAt(index));
}

AtkObject* CanvasRefChild(AtkObject* object, gint index) {
  AccessibleNode* root = RootOfAccessible(object);
  if (!root || index < 0 || index >= root->GetAccessibleChildCount()) return nullptr;
  return RefPeer(root->GetAccessibleChildAt(index));
}

}  // namespace

namespace {

// Depth-first, visiting the node before its children; the first focused node found wins.
AccessibleNode* FindFocused(AccessibleNode& node) {
  if (node.GetAccessibleStates().focused) return &node;
  for (int i = 0; i < node.GetAccessibleChildCount(); ++i) {
    if (AccessibleNode* found = FindFocused(*node.GetAccessibleChildAt(i))) return found;
  }
  return nullptr;
}

gboolean CanvasFocusIn(GtkWidget* widget, GdkEvent*, gpointer) {
  auto* canvas = reinterpret_cast<KitCanvas*>(widget);
  AccessibleNode* root = canvas->owner ? canvas->owner->delegate().OnNativeAccessibleRoot() : nullptr;
  AccessibleNode* focused = nullptr;
  // The root itself is not checked, since it has no object in the tree.
  for (int i = 0; root && !focused && i < root->GetAccessibleChildCount(); ++i) {
    focused = FindFocused(*root->GetAccessibleChildAt(i));
  }
  if (focused) {
    // Because the handler was connected with connect_after, this follows GTK's own announcement of
    // the canvas.
    atk_object_notify_state_change(AccessibleObjects::Peer(*focused), ATK_STATE_FOCUSED, TRUE);
    // Marked as reported so the next NotifyAccessibleChanged does not announce the same focus
    // again.
    AsNode(AccessibleObjects::Peer(*focused))->reported.focused = true;
  }
  // FALSE lets the event continue to other handlers.
  return FALSE;
}

}  // namespace

void AccessibleNode::DetachAccessible() {
  // peer_ is cleared first, so a second call, such as the destructor's after an explicit one, does
  // nothing.
  AtkObject* object = std::exchange(peer_, nullptr);
  if (!object) return;
  // Cut first: listeners of the state change may ask the object, which must not reach this node.
  AsNode(object)->node = nullptr;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  // Drops the node's reference; the object lives on while the toolkit holds others, answering as
  // defunct.
  g_object_unref(object);
}

void AccessibleNode::NotifyAccessibleChildrenChanged(bool added) {
  // Without a host, nothing is sent.
  if (!GetAccessibleHost()) return;
  AtkObject* parent = AccessibleObjects::ParentObject(*this, false);
  if (!parent) return;  // nobody has looked at this part of the window yet
  // Peer(*this) makes the node's object if needed, because the signal carries it.
  g_signal_emit_by_name(parent, added ? "children-changed::add" : "children-changed::remove",
                        GetAccessibleIndexInParent(), AccessibleObjects::Peer(*this));
}

void AccessibleNode::NotifyAccessibleChanged() {
  // Without a host, nothing is sent and the reported states are left as they were.
  if (!GetAccessibleHost()) return;
  AccessibleStates states = GetAccessibleStates();
  // With no object yet, only a focused node has anything worth telling.
  if (!peer_) {
    if (!states.focused) return;
    // A reader follows the focus: it hears of the focused control even before it walked there.
    AccessibleObjects::Peer(*this);
    // Marks the focus as not yet reported so the loop below emits FOCUSED TRUE. Peer has just
    // recorded the current states, so focused is the only field that differs.
    AsNode(peer_)->reported.focused = false;
  }
  NodeObject* self = AsNode(peer_);
  // reported is updated before any signal is emitted.
  AccessibleStates before = std::exchange(self->reported, states);
  for (const StateBit& bit : kStateBits) {
    if (bit.type == ATK_STATE_SENSITIVE) continue;  // told with ENABLED
    if (before.*bit.field != states.*bit.field) {
      atk_object_notify_state_change(peer_, bit.type, states.*bit.field);
      // SENSITIVE follows the same field and is sent right after ENABLED.
      if (bit.type == ATK_STATE_ENABLED) atk_object_notify_state_change(peer_, ATK_STATE_SENSITIVE, states.enabled);
    }
  }
  std::string name = GetAccessibleName();
  if (g_strcmp0(self->reported_name, name.c_str()) != 0) {
    g_free(self->reported_name);
    self->reported_name = g_strdup(name.c_str());
    g_object_notify(G_OBJECT(peer_), "accessible-name");
  }
  // The first value always counts as a change; later ones count only when current differs from the
  // last reported value.
  if (auto value = GetAccessibleValue(); value && (!self->has_reported_value || self->reported_value != value->current)) {
    self->has_reported_value = TRUE;
    self->reported_value = value->current;
    // Only objects whose type carries AtkValue get the signal, since the interface set was chosen
    // when the object was made.
    if (ATK_IS_VALUE(peer_)) g_signal_emit_by_name(peer_, "value-changed", value->current, nullptr);
    g_object_notify(G_OBJECT(peer_), "accessible-value");
  }
}

GtkWidget* NewAccessibleCanvas(NativeWindow& owner) {
  auto* canvas = static_cast<KitCanvas*>(g_object_new(KitCanvasType(), nullptr));
  canvas->owner = &owner;
  return GTK_WIDGET(canvas);
}

void ForgetAccessibleCanvasOwner(GtkWidget* canvas) {
  // A null canvas is ignored.
  if (canvas) reinterpret_cast<KitCanvas*>(canvas)->owner = nullptr;
}

void PresentAsNotification(GtkWidget* window, std::string_view text) {
  AtkObject* accessible = gtk_widget_get_accessible(window);
  atk_object_set_role(accessible, ATK_ROLE_NOTIFICATION);
  // Copied into a std::string because ATK needs a NUL-terminated name.
  atk_object_set_name(accessible, std::string(text).c_str());
}

}  // namespace native
