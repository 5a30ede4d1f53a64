#pragma once

namespace bridge {

// Names are compared exactly, case and length included.

// web process -> client: 0 string function name, 1 string parameter JSON, 2 int call id
inline constexpr char kCallCppFunction[] = "CallCppFunction";
// client -> web process: 0 int call id, 1 bool has error, 2 string result JSON
inline constexpr char kExecuteJsCallback[] = "ExecuteJsCallback";
// client -> web process: 0 string page function name, 1 string parameter JSON,
// 2 int native callback id, 3 int frame id (negative for the main frame)
inline constexpr char kCallJsFunction[] = "CallJsFunction";
// web process -> client: 0 string result JSON, 1 int native callback id
inline constexpr char kExecuteCppCallback[] = "ExecuteCppCallback";
// web process -> client: 0 bool the focused node takes typed text
inline constexpr char kFocusedNodeChanged[] = "FocusedNodeChanged";

}  // namespace bridge
