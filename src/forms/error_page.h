#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// What kept a browser window from its page, as the player is told it.
enum class PageProblem {
  kUnreachable,       // no connection to the server
  kHttpError,         // the server answered with an error status
  kEmptyAnswer,       // the server answered with nothing
  kInsecure,          // the secure connection failed
  kTooManyRedirects,  // the server kept sending the browser elsewhere
  kStalled,           // the server stopped answering
  kNotAllowed,        // the address rules keep the window from where the server sent it
  kStopped,           // the page's web process kept dying
};

// The language table's key for the sentence that tells `problem`. The error status's sentence holds
// "{status}" where the number goes.
std::string_view ProblemTextKey(PageProblem problem);

// The error page's words, in the skin's language, and its colours ("#rrggbb").
struct ErrorPageContent {
  std::string title;
  std::string problem;  // ProblemTextKey's sentence, the status already in place
  std::string hint;     // that the client tries again by itself
  std::string retry;    // the retry button
  std::string background = "#18233a";
  std::string text = "#e8ecf4";
  std::string muted = "#9aa7bf";
  std::string accent = "#e8b04a";
};

// The sentence of `problem`, from the skin's text for it (`text`) and, for an error status, its number.
std::string ProblemSentence(std::string_view text, int http_status);

// The whole page: no script, nothing loaded from anywhere, one link to the retry address
// (components::kErrorPageRetryAddress) as its button. Every text is escaped.
std::string ErrorPageHtml(const ErrorPageContent& content, std::string_view retry_address);

// A colour of the skin (0xAARRGGBB) as CSS writes it; the page is opaque, so alpha is dropped.
std::string CssColor(std::uint32_t argb);

// How long a window waits before it tries its page again, after `attempts` tries that failed: 2 s,
// doubled each time, never more than a minute.
std::chrono::seconds RetryDelay(int attempts);
