/*
 * Holds the text of the two scripts the bridge evaluates in each frame: one builds the page's
 * instance over two native functions, the other reports where focus sits from a separate world.
 */
#include "bridge/renderer/page_scripts.h"

namespace bridge {

// When arg1 is a function it becomes the callback and no parameters are sent; otherwise arg1 is
// stringified and arg2 is the callback, so call('f', {a:1}, cb) passes '{"a":1}', while call('f',
// undefined, cb) passes undefined and the native throws.
const char kInstanceScript[] = R"JS(var NimCefWebInstance = {};
((call, register) => {
  NimCefWebInstance.call = (functionName, arg1, arg2) => {
    if (typeof arg1 === 'function') {
      return call(functionName, arg1);
    } else {
      const jsonString = JSON.stringify(arg1);
      return call(functionName, jsonString, arg2);
    }
  };
  NimCefWebInstance.register = (functionName, callback) => {
    return register(functionName, callback);
  };
  return (callback, hasError, text) => {
    let result = text;
    try {
      const parse = JSON.parse;
      result = parse(text);
    } catch (e) {
    }
    callback(hasError, result);
  };
});
)JS";

// Listeners use the capture phase, so a page handler stopping the event further down does not hide
// it; the probe descends nested shadow roots, and an input of a type outside the set, such as a
// checkbox, answers 0.
const char kFocusProbeScript[] = R"JS(((nudge) => {
  addEventListener('focusin', nudge, true);
  addEventListener('focusout', nudge, true);
  const textTypes = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);
  return () => {
    let element = document.activeElement;
    while (element && element.shadowRoot && element.shadowRoot.activeElement)
      element = element.shadowRoot.activeElement;
    if (!element) return -1;
    // The body is the active element of every document that has no focused element.
    if (element === document.body || element === document.documentElement)
      return element.isContentEditable && document.hasFocus() ? 1 : -1;
    if (element.localName === 'iframe' || element.localName === 'frame') return -1;
    if (element.isContentEditable) return 1;
    if (element.disabled || element.readOnly) return 0;
    if (element.localName === 'textarea') return 1;
    return element.localName === 'input' && textTypes.has(element.type) ? 1 : 0;
  };
}))JS";

}  // namespace bridge
