#pragma once
// The VST3 binary interface's objects, on travesty's C structs of function pointers: an object
// shows each of its interfaces as a face, a pointer to the interface's table followed by the
// object it belongs to, so that a host's call on any face finds the object; the faces share one
// reference count. No exception leaves an object: each call that can throw is shielded.
#include <travesty/base.h>
#include <travesty/message.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/Shielded.h"

namespace vst3 {

inline bool SameId(const v3_tuid a, const v3_tuid b) { return std::memcmp(a, b, 16) == 0; }

// One interface of an object, as the host holds it: `self` in every call points here.
template <class Owner>
struct TFace {
  const void* Table;
  Owner* Object;
};

template <class Owner>
Owner& Self(void* self) {
  return *static_cast<TFace<Owner>*>(self)->Object;
}

// The count of an object made with new, freed when its last reference goes.
class TCounted {
 public:
  virtual ~TCounted() = default;
  std::uint32_t Ref() { return FRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Unref() {
    const std::uint32_t left = FRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<std::uint32_t> FRefs{1};
};

// The three calls every interface starts with, for an Owner that has
// QueryInterface(iid, obj) and derives from TCounted.
template <class Owner>
constexpr v3_funknown Unknown() {
  return {
      [](void* self, const v3_tuid iid, void** obj) -> v3_result {
        return Self<Owner>(self).QueryInterface(iid, obj);
      },
      [](void* self) -> std::uint32_t { return Self<Owner>(self).Ref(); },
      [](void* self) -> std::uint32_t { return Self<Owner>(self).Unref(); },
  };
}

// The face of `face`'s object for an interface id, referenced, into *obj; V3_NO_INTERFACE and
// null for one it has not.
template <class Owner>
v3_result Give(TFace<Owner>& face, void** obj) {
  face.Object->Ref();
  *obj = &face;
  return V3_OK;
}

// The table of an interface that has only the three calls before its own.
template <class T>
struct TTable : v3_funknown {
  T Calls;
};

// The calls of a host's object of such an interface: Calls<T>(object).method(object, ...).
template <class T>
T& Calls(void* object) {
  return (*static_cast<TTable<T>**>(object))->Calls;
}

// The connection point of an Owner whose processor and controller send each other nothing: hosts
// connect the two, and everything they share goes through the host (the state, the parameters).
template <class Owner>
constexpr TTable<v3_connection_point> Unconnected() {
  return {
      Unknown<Owner>(),
      {
          [](void*, v3_connection_point** other) -> v3_result {
            return other != nullptr ? V3_OK : V3_INVALID_ARG;
          },
          [](void*, v3_connection_point** other) -> v3_result {
            return other != nullptr ? V3_OK : V3_INVALID_ARG;
          },
          [](void*, v3_message** message) -> v3_result {
            return message != nullptr ? V3_FALSE : V3_INVALID_ARG;
          },
      },
  };
}

// A host object's count, and another of its interfaces (referenced; null for one it has not).
inline void Retain(void* object) { (*static_cast<v3_funknown**>(object))->ref(object); }
inline void Release(void* object) { (*static_cast<v3_funknown**>(object))->unref(object); }
template <class T>
T** Query(void* object, const v3_tuid iid) {
  void* other = nullptr;
  if ((*static_cast<v3_funknown**>(object))->query_interface(object, iid, &other) != V3_OK) {
    return nullptr;
  }
  return static_cast<T**>(other);
}

using ::Shielded;

}  // namespace vst3
