// Plays a compromised web process: the real page bridge, so ordinary pages keep working, and on a page
// whose address ends in "/hostile" a burst of messages no honest bridge sends. The last message of
// the burst is a well-formed focus report, so the client's side can tell the burst has been read.
// On a page whose address ends in "/hostile-channel" it asks the client for channels of its own (the
// client gives each new one in place of the page's last) and abuses each in turn, then sends the same
// focus report. On a page whose address ends in "/hostile-descriptors" it sends waves of messages that
// carry descriptors, each wave once the client has answered or refused all of the last, then the
// same focus report.
// On a page whose address ends in "/escape?...", it tries each file the query names ("r=" to read, "w="
// to create) and shows what came of each in the page's title, "<path> <result>|" for each.
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "bridge/channel_frames.h"
#include "bridge/renderer/renderer_bridge.h"

namespace {

void Send(WebKitWebPage* page, const char* name, GVariant* parameters) {
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, parameters), nullptr, nullptr, nullptr);
}

GVariant* Parse(const char* text) { return g_variant_parse(nullptr, text, nullptr, nullptr, nullptr); }

void SendBurst(WebKitWebPage* page) {
  const std::string huge(8 << 20, 'h');
  Send(page, "", Parse("('ShowMessageBox', '{}', 1)"));
  Send(page, "CallCppFunction", nullptr);
  Send(page, "CallCppFunction", Parse("(1, true, 'page-secret')"));
  Send(page, "CallCppFunction", Parse("('ShowMessageBox', '{}', -9)"));
  Send(page, "CallCppFunction", g_variant_new("(ssi)", huge.c_str(), "{}", 2));
  Send(page, "CallCppFunction", Parse("('ShowMessageBox', '{}', 3, 'extra')"));
  Send(page, "ExecuteCppCallback", Parse("('{}', 4242)"));
  Send(page, "ExecuteJsCallback", Parse("(0, false, '{}')"));
  Send(page, "FocusedNodeChanged", Parse("('yes',)"));
  Send(page, huge.c_str(), nullptr);
  Send(page, "FocusedNodeChanged", Parse("(true,)"));
}

std::string Frame(const bridge::PageMessage& message) {
  std::string bytes;
  bridge::AppendFrame(message, bytes);
  return bytes;
}

// What is written on each channel, given its identifier; then this end stops writing.
using Abuse = std::string (*)(uint32_t channel_id);
const Abuse kAbuses[] = {
    // Speaks before taking the channel.
    [](uint32_t) { return Frame(bridge::CallCppFunction{"ShowMessageBox", "{}", 1}); },
    // A length no frame may have.
    [](uint32_t id) { return Frame(bridge::ChannelReady{id}) + std::string("\xff\xff\xff\xff", 4); },
    // A message that does not decode (dropped), then an empty frame.
    [](uint32_t id) {
      return Frame(bridge::ChannelReady{id}) + std::string("\x01\x00\x00\x00\x63", 5) + std::string(4, '\0');
    },
    // Ends in the middle of a frame.
    [](uint32_t id) { return Frame(bridge::ChannelReady{id}) + Frame(bridge::FocusedNodeChanged{true}).substr(0, 5); },
    // Takes the channel and says nothing more.
    [](uint32_t) { return std::string(); },
};

struct Abuser {
  WebKitWebPage* page;
  size_t next = 0;
};

void AskForChannel(Abuser* abuser);

// Once the client has let go of its end, the next channel.
gboolean OnClientGone(gint fd, GIOCondition, gpointer data) {
  close(fd);
  AskForChannel(static_cast<Abuser*>(data));
  return G_SOURCE_REMOVE;
}

void OnOffer(GObject* page, GAsyncResult* result, gpointer data) {
  auto* abuser = static_cast<Abuser*>(data);
  WebKitUserMessage* offer = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr);
  GUnixFDList* descriptors = offer ? webkit_user_message_get_fd_list(offer) : nullptr;
  uint32_t channel_id = 0;
  if (offer) g_variant_get(webkit_user_message_get_parameters(offer), "(u)", &channel_id);
  int fd = descriptors ? g_unix_fd_list_get(descriptors, 0, nullptr) : -1;
  if (offer) g_object_unref(offer);
  if (fd < 0) return;
  const std::string bytes = kAbuses[abuser->next++](channel_id);
  if (!bytes.empty()) send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // Reading stops too, so the client's own words do not keep this end awake; it hangs up or reads an end.
  shutdown(fd, SHUT_WR);
  g_unix_fd_add(fd, G_IO_HUP, OnClientGone, abuser);
}

void AskForChannel(Abuser* abuser) {
  if (abuser->next == std::size(kAbuses)) {
    Send(abuser->page, "FocusedNodeChanged", Parse("(true,)"));
    delete abuser;
    return;
  }
  webkit_web_page_send_message_to_view(abuser->page, webkit_user_message_new("OpenChannel", g_variant_new("()")),
                                       nullptr, OnOffer, abuser);
}

// Waves small enough for a client under a soft limit of 1024 to hold one whole, many enough that
// keeping them would show.
constexpr int kWaves = 20;
constexpr int kPerWave = 100;

struct DescriptorFlood {
  WebKitWebPage* page;
  int wave = 0;
  int waiting = 0;
};

// Both ends of a pipe, which the message keeps its own copies of.
WebKitUserMessage* WithDescriptors(const char* name, GVariant* parameters) {
  GUnixFDList* descriptors = g_unix_fd_list_new();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) == 0) {
    for (int end : ends) {
      g_unix_fd_list_append(descriptors, end, nullptr);
      close(end);
    }
  }
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(name, parameters, descriptors);
  g_object_unref(descriptors);
  return message;
}

void SendWave(DescriptorFlood* flood);

void OnWaveAnswered(GObject* page, GAsyncResult* result, gpointer data) {
  auto* flood = static_cast<DescriptorFlood*>(data);
  if (WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr)) {
    g_object_unref(reply);
  }
  if (--flood->waiting == 0) SendWave(flood);
}

void SendWave(DescriptorFlood* flood) {
  if (flood->wave++ == kWaves) {
    Send(flood->page, "FocusedNodeChanged", Parse("(true,)"));
    delete flood;
    return;
  }
  for (int i = 0; i < kPerWave; ++i) {
    const int n = flood->wave * kPerWave + i;
    // Every kind of message, well-formed, so only the descriptors can be why it is refused; "Hold" is
    // a function that never answers, which would keep its message for ever.
    WebKitUserMessage* message = nullptr;
    switch (i % 5) {
      case 0: message = WithDescriptors("CallCppFunction", g_variant_new("(ssi)", "Hold", "{}", n)); break;
      case 1: message = WithDescriptors("CallCppFunction", g_variant_new("(ssi)", "Echo", "{}", n)); break;
      case 2: message = WithDescriptors("FocusedNodeChanged", Parse("(false,)")); break;
      case 3: message = WithDescriptors("OpenChannel", g_variant_new("()")); break;
      default: message = WithDescriptors("ExecuteCppCallback", g_variant_new("(si)", "{}", n)); break;
    }
    ++flood->waiting;
    webkit_web_page_send_message_to_view(flood->page, message, nullptr, OnWaveAnswered, flood);
  }
}

std::string TryFile(const std::string& how, const std::string& path) {
  const int flags = how == "w" ? O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
  int fd = open(path.c_str(), flags, 0600);
  if (fd < 0) return std::strerror(errno);
  char byte = 'x';
  const ssize_t done = how == "w" ? write(fd, &byte, 1) : read(fd, &byte, 1);
  close(fd);
  return done == 1 ? "ok" : "opened, but no byte moved";
}

void TryToEscape(WebKitWebPage* page, const char* uri) {
  std::string report;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED_QUERY, nullptr);
  const char* query = parsed ? g_uri_get_query(parsed) : nullptr;
  GUriParamsIter params;
  if (query) {
    g_uri_params_iter_init(&params, query, -1, "&", G_URI_PARAMS_NONE);
    char* how = nullptr;
    char* path = nullptr;
    while (g_uri_params_iter_next(&params, &how, &path, nullptr)) {
      report += std::string(path) + " " + TryFile(how, path) + "|";
      g_free(how);
      g_free(path);
    }
  }
  if (parsed) g_uri_unref(parsed);
  JSCContext* context = webkit_frame_get_js_context(webkit_web_page_get_main_frame(page));
  JSCValue* document = jsc_context_evaluate(context, "document", -1);
  JSCValue* title = jsc_value_new_string(context, report.c_str());
  jsc_value_object_set_property(document, "title", title);
  g_object_unref(title);
  g_object_unref(document);
  g_object_unref(context);
}

void OnDocumentLoaded(WebKitWebPage* page, gpointer) {
  const char* uri = webkit_web_page_get_uri(page);
  if (uri && g_strrstr(uri, "/escape?")) TryToEscape(page, uri);
  if (uri && g_str_has_suffix(uri, "/hostile")) SendBurst(page);
  if (uri && g_str_has_suffix(uri, "/hostile-channel")) AskForChannel(new Abuser{page});
  if (uri && g_str_has_suffix(uri, "/hostile-descriptors")) SendWave(new DescriptorFlood{page});
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "document-loaded", G_CALLBACK(OnDocumentLoaded), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  auto* bridge = new std::shared_ptr<bridge::RendererBridge>(bridge::RendererBridge::Attach(extension));
  g_object_set_data_full(G_OBJECT(extension), "vorl-renderer-bridge", bridge,
                         [](gpointer data) { delete static_cast<std::shared_ptr<bridge::RendererBridge>*>(data); });
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
