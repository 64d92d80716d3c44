// XB_ASSERT(condition): the executable form of an invariant that a comment states.
//
// Checked in the sanitizer and fuzz trees (the build defines XB_ASSERTIONS=1 there), where a
// broken invariant stops the process at once with the condition and its place on standard
// error; compiled out in release builds, where the condition is not even evaluated. Use it for
// rules of our own code, never for checking outside input (files, macro texts, arguments of the
// language), which must fail with the run time's own errors in every build.
#pragma once

#ifndef XB_ASSERTIONS
#define XB_ASSERTIONS 0
#endif

namespace xb {
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);
}  // namespace xb

#if XB_ASSERTIONS
#define XB_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::xb::AssertionFailed(#condition, __FILE__, __LINE__))
#else
#define XB_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
