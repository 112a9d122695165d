// An event's call made ready for a run of calls, such as a sort's
// comparisons: a plain function and the pointer it takes first, with no
// trampoline between.  An event's own call goes through its typed invoker
// and then through the member pointer; a loop that makes millions of calls
// to one event resolves it once instead.
#pragma once

#include "platform/rtl/methodptr.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

template <class R, class... Args>
struct TResolvedCall {
  R (*Function)(void* Target, Args...) = nullptr;
  void* Target = nullptr;
  R operator()(Args... A) const { return Function(Target, std::forward<Args>(A)...); }
};

namespace resolvedcall_detail {

// Whether this compiler's member pointers on this processor are known well
// enough to call a bound member as a plain function.  Another compiler's
// checks of indirect calls reject calling a member function as a plain one,
// so there the call keeps going through the event.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
inline constexpr bool ResolvesMembers = true;
#else
inline constexpr bool ResolvesMembers = false;
#endif

// There a member pointer is {code, adjustment}: the adjustment moves the
// object to the method's class, and odd code is one past the method's
// offset in that object's virtual table.  A member function takes its
// object as a plain first argument, so the function found is called as one.
struct TMemberPointer {
  std::uintptr_t Code;
  std::ptrdiff_t Adjustment;
};
struct TAnyClass;
static_assert(!ResolvesMembers || sizeof(void (TAnyClass::*)()) == sizeof(TMemberPointer));

template <class R, class... Args>
TResolvedCall<R, Args...> resolvedMember(const TMethod& M) {
  TMemberPointer P;
  std::memcpy(&P, M.Code.Bytes, sizeof(P));
  char* Object = static_cast<char*>(M.Data) + P.Adjustment;
  if (P.Code & 1) {
    const char* Table;
    std::memcpy(&Table, Object, sizeof(Table));
    std::memcpy(&P.Code, Table + (P.Code - 1), sizeof(P.Code));
  }
  return {reinterpret_cast<R (*)(void*, Args...)>(P.Code), Object};
}

template <class R, class... Args>
R callEvent(void* Event, Args... A) {
  return (*static_cast<const TMethodPtr<R(Args...)>*>(Event))(std::forward<Args>(A)...);
}

}  // namespace resolvedcall_detail

// Event bound to a member: the function its object's class runs, called with
// the object; anything else: a call through Event, which must then outlive
// the result.  The result stays right while the object lives and its class
// does not change (it is not under construction).
template <class R, class... Args>
TResolvedCall<R, Args...> ResolveCall(const TMethodPtr<R(Args...)>& Event) {
  using namespace resolvedcall_detail;
  assert(Event.Assigned() && "resolving an unassigned event");
  if (ResolvesMembers && !Event.Method().Code.Closure) return resolvedMember<R, Args...>(Event.Method());
  return {&callEvent<R, Args...>, const_cast<TMethodPtr<R(Args...)>*>(&Event)};
}
