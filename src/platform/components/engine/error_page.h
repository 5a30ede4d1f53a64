#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace components {

// The client's own page for a page that cannot be shown, served from a scheme of the client's: it
// never comes from the network, its document has an origin of its own (no cookies, no operator's
// rights), and its answer forbids scripts altogether. Its one action is a link to the retry address,
// which never loads: the browser that shows the page catches it and asks its window to go back to
// where it started.
inline constexpr char kErrorPageScheme[] = "vorl-error";
inline constexpr char kErrorPageAddress[] = "vorl-error://page/";
inline constexpr char kErrorPageRetryAddress[] = "vorl-error://retry/";

bool IsErrorPageAddress(std::string_view address);

// Serves the scheme in `context`: each view gets the page last set for it.
void RegisterErrorPageScheme(WebKitWebContext* context);
// What the scheme answers `view` with from now on.
void SetErrorPageContent(WebKitWebView* view, const std::string& html);

}  // namespace components
