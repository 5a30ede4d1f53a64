/*
 * Serves the client's error-page scheme from HTML stored on each web view. SetErrorPageContent
 * attaches a heap copy of the HTML to the view under a key; GLib frees it when the view goes or
 * when a later call replaces it. Serve, registered per context by RegisterErrorPageScheme, looks
 * that copy up from the requesting view. It answers with the copy and a Content-Security-Policy
 * header, or fails with not-found when the view has no content or the address is not of this
 * scheme. Content must be set before the view loads the page address.
 */
#include "components/engine/error_page.h"

#include <libsoup/soup.h>

#include "base/log.h"

namespace components {
namespace {

constexpr char kContentKey[] = "vorl-error-page";
// Nothing but the page's own inline style and images: no script of any kind, no request anywhere.
constexpr char kContentPolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'none'; frame-ancestors 'none'";

void Serve(WebKitURISchemeRequest* request, gpointer) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const auto* html = view ? static_cast<const std::string*>(g_object_get_data(G_OBJECT(view), kContentKey)) : nullptr;
  if (html == nullptr || !IsErrorPageAddress(webkit_uri_scheme_request_get_uri(request))) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // g_bytes_new copies the HTML, so the response stays valid even if SetErrorPageContent replaces
  // the view's string before the stream is read.
  GBytes* bytes = g_bytes_new(html->data(), html->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(html->size()));
  webkit_uri_scheme_response_set_content_type(response, "text/html; charset=utf-8");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", kContentPolicy);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

bool IsErrorPageAddress(std::string_view address) {
  const std::string_view scheme = kErrorPageScheme;
  return address.starts_with(scheme) && address.substr(scheme.size()).starts_with(':');
}

void RegisterErrorPageScheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kErrorPageScheme, Serve, nullptr, nullptr);
}

void SetErrorPageContent(WebKitWebView* view, const std::string& html) {
  g_object_set_data_full(G_OBJECT(view), kContentKey, new std::string(html),
                         [](gpointer data) { delete static_cast<std::string*>(data); });
}

}  // namespace components
