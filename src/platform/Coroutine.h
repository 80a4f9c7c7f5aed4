// The coroutine library types under their C++20 names. The browser build's standard library
// (libc++ 13) still ships them only as <experimental/coroutine>; its compiler (clang 14) accepts
// either namespace, so the names are brought into std there and the game writes std:: alike.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
