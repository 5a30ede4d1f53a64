/*
 * Builds the error page that a browser window shows in place of its page. A problem becomes its
 * language key, the status number goes into that key's sentence, and the page is written with its
 * texts escaped and its skin colours checked. CssColor turns a skin colour into the "#rrggbb" form
 * that the check accepts, and RetryDelay spaces the automatic retries.
 */
#include "forms/error_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/html_escape.h"

namespace {

using base::EscapeHtml;

// A colour goes into a style sheet: anything but "#" and six hexadecimal digits is replaced.
std::string SafeColor(const std::string& color, const char* fallback) {
  const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  // The size test runs first, so an empty string never reaches color[0]. "#18233a" passes, while
  // "#fff" or "red" get the fallback.
  const bool ok = color.size() == 7 && color[0] == '#' && std::all_of(color.begin() + 1, color.end(), hex);
  return ok ? color : fallback;
}

}  // namespace

std::string_view ProblemTextKey(PageProblem problem) {
  switch (problem) {
    case PageProblem::kUnreachable: return "STRID_ERROR_UNREACHABLE";
    case PageProblem::kHttpError: return "STRID_ERROR_HTTP";
    case PageProblem::kEmptyAnswer: return "STRID_ERROR_EMPTY";
    case PageProblem::kInsecure: return "STRID_ERROR_INSECURE";
    case PageProblem::kTooManyRedirects: return "STRID_ERROR_REDIRECTS";
    case PageProblem::kStalled: return "STRID_ERROR_STALLED";
    case PageProblem::kStopped: return "STRID_ERROR_STOPPED";
    case PageProblem::kNotAllowed: return "STRID_ERROR_NOT_ALLOWED";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to PageProblem.
  return "STRID_ERROR_UNREACHABLE";
}

std::string ProblemSentence(std::string_view text, int http_status) {
  std::string sentence(text);
  constexpr std::string_view kStatus = "{status}";
  // Only the first "{status}" is replaced, and a text without one comes back unchanged.
  if (size_t at = sentence.find(kStatus); at != std::string::npos) {
    sentence.replace(at, kStatus.size(), std::to_string(http_status));
  }
  return sentence;
}

std::string ErrorPageHtml(const ErrorPageContent& content, std::string_view retry_address) {
  const std::string background = SafeColor(content.background, "#18233a");
  const std::string text = SafeColor(content.text, "#e8ecf4");
  const std::string muted = SafeColor(content.muted, "#9aa7bf");
  const std::string accent = SafeColor(content.accent, "#e8b04a");
  // The policy's default-src 'none' leaves only the inline style able to take effect, so the page
  // fetches nothing and runs no script.
  return "<!DOCTYPE html><html lang='zh-CN'><head><meta charset='utf-8'>"
         "<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; style-src 'unsafe-inline'\">"
         "<title>" + EscapeHtml(content.title) + "</title><style>"
         "html,body{height:100%;margin:0}"
         "body{background:" + background + ";color:" + text + ";font:14px sans-serif;display:flex;"
         "align-items:center;justify-content:center;text-align:center;-webkit-user-select:none}"
         "main{max-width:80%}h1{font-size:17px;font-weight:600;margin:0 0 12px}p{margin:0 0 8px}"
         ".hint{color:" + muted + ";font-size:12px}"
         "a{display:inline-block;margin-top:16px;padding:7px 32px;border-radius:4px;background:" + accent +
         ";color:" + background + ";text-decoration:none;font-weight:600}a:hover,a:focus{filter:brightness(1.12)}"
         "</style></head><body><main><h1>" + EscapeHtml(content.title) + "</h1><p id='problem'>" +
         EscapeHtml(content.problem) + "</p><p class='hint'>" + EscapeHtml(content.hint) + "</p><a id='retry' href='" +
         EscapeHtml(retry_address) + "'>" + EscapeHtml(content.retry) + "</a></main></body></html>";
}

std::string CssColor(std::uint32_t argb) {
  char text[8];
  // 0xFF80C0E0 gives "#80c0e0"; eight chars hold "#", six digits and the terminator.
  std::snprintf(text, sizeof(text), "#%06x", static_cast<unsigned>(argb & 0xFFFFFF));
  return text;
}

std::chrono::seconds RetryDelay(int attempts) {
  constexpr std::chrono::seconds kFirst{2};
  constexpr std::chrono::seconds kLongest{60};
  // Returning early keeps 1 << attempts from overflowing on a large count. Attempts 0 to 4 give 2,
  // 4, 8, 16 and 32 s, and a negative count acts as 0.
  if (attempts >= 5) return kLongest;
  return std::min(kLongest, kFirst * (1 << std::max(attempts, 0)));
}
