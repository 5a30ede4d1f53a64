#pragma once

namespace components {

// The SHA-256 of the page bridge module this program accepts, as 64 lower-case hex digits. The build
// writes it from the module it links (cmake/bridge_module_digest.cmake), so the client knows its own
// module by its bytes without ever loading a candidate: a library's constructor would run before any
// check inside it could refuse it, and a readable marker inside a module is one any file can copy.
extern const char kBridgeModuleSha256[];

}  // namespace components
