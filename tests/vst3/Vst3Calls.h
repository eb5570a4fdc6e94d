#pragma once
// How the tests' VST3 hosts call through the C interface's tables, and put objects of their own
// behind such tables; for the Linux host and the Windows one alike.
#include <travesty/base.h>

#include <cstdint>

namespace vst3test {

// A table of an interface with only the three calls before its own.
template <class T>
struct TTable : v3_funknown {
  T Calls;
};
// The calls of an object of such an interface.
template <class T>
T& Calls(void* object) {
  return (*static_cast<TTable<T>**>(object))->Calls;
}
inline v3_funknown& Unknown(void* object) { return **static_cast<v3_funknown**>(object); }
template <class T>
T** Query(void* object, const v3_tuid iid) {
  void* other = nullptr;
  if (Unknown(object).query_interface(object, iid, &other) != V3_OK) return nullptr;
  return static_cast<T**>(other);
}
inline std::uint32_t Release(void* object) { return Unknown(object).unref(object); }

// A host object behind a table: `self` in each call points at Face.
template <class Owner, class T>
struct THostFace {
  const TTable<T>* Table;
  Owner* Object;
};
template <class Owner>
Owner& HostSelf(void* self) {
  return *static_cast<THostFace<Owner, v3_funknown>*>(self)->Object;
}

}  // namespace vst3test
