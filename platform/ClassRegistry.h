#pragma once
// The component classes a stored form description may name: for each, a factory taking the owner
// and its published properties as typed setters. Registration is explicit (RegisterPlatformClasses,
// and one such function per library of controls, called before the first form is loaded), so
// nothing depends on static initialisers that a static-library link could drop.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/NotifyEvent.h"
#include "platform/StringList.h"

// A stored description that cannot be loaded; the message names the offending class, property,
// component or handler.
class ELoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TValueKind {
  vkInteger,     // 42, -3, $00F8F0F8
  vkFloat,       // 0.142857149, 1e-3
  vkString,      // 'text' ('' for a quote)
  vkIdentifier,  // True, clWhite, bsLeftLine, iKnob, rkCutoffChange, nil
  vkSet,         // [fsBold]
  vkList,        // ('50' '100' '200')
  vkBinary,      // {424D...}: bytes given in hexadecimal (pictures)
};

// The picture that the bytes of one binary value make, read the first time a picture property
// asks for it and then kept with the value: every form loaded from one parsed description shares
// the pixels (see TBitmap). A value that is no picture keeps its error instead, raised each time.
class TPictureMemo {
 public:
  TBitmap Get(std::string_view bytes);

 private:
  std::once_flag FRead;
  TBitmap FPicture;
  std::string FError;
};

// One property value as the description gives it.
struct TStoredValue {
  TValueKind Kind = TValueKind::vkInteger;
  long long Integer = 0;
  double Float = 0;
  std::string Text;                // string or identifier text, or the bytes of a binary value
  std::vector<std::string> Items;  // set members or list strings
  // For a binary value from the parser: its bytes read as a picture once (ToPicture); shared by
  // the copies of the value.
  std::shared_ptr<TPictureMemo> Picture;
};

// What a property setter may ask of the loader.
class TLoadContext {
 public:
  // assign is called with the component of that name once every component has been created
  // (with nullptr for the name "nil"); an unknown name fails the load.
  virtual void ResolveLater(const std::string& name, std::function<void(TComponent*)> assign) = 0;
  // The root form's handler registered under that name; an unknown name fails the load.
  virtual TNotifyEvent Handler(const std::string& name) = 0;

 protected:
  ~TLoadContext() = default;
};

using TPropertySetter =
    std::function<void(TComponent& target, const TStoredValue& value, TLoadContext& context)>;
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

struct TClassInfo {
  std::string Name;
  std::string ParentName;    // the class whose properties this one inherits; empty for none
  TComponentFactory Create;  // empty for classes that are only roots or bases
  std::map<std::string, TPropertySetter, std::less<>> Properties;
};

class TClassRegistry {
 public:
  // Adds the class, replacing an earlier registration of the same name.
  TClassInfo& Add(std::string name, std::string parentName, TComponentFactory create);
  const TClassInfo* Find(std::string_view name) const;
  // Looks in the class and then its ancestors.
  const TPropertySetter* FindProperty(const TClassInfo& info, std::string_view property) const;
  // True when the class is name or inherits from it.
  bool InheritsFrom(const TClassInfo& info, std::string_view name) const;

 private:
  std::map<std::string, TClassInfo, std::less<>> FClasses;
};

// The process-wide registry that the loader reads.
TClassRegistry& ClassRegistry();

// Registers TComponent, TControl, TGraphicControl, TWinControl, TForm, TImage, TLabel and TBevel.
// Safe to call more than once.
void RegisterPlatformClasses();

// Value conversions shared by the typed helpers; each throws ELoadError on a value of the wrong
// kind.
namespace stored {
int ToInt(const TStoredValue& v);
float ToFloat(const TStoredValue& v);
bool ToBool(const TStoredValue& v);
TColor ToColor(const TStoredValue& v);  // an integer or a colour name (clWhite, clBtnFace, ...)
std::string ToString(const TStoredValue& v);
std::string ToIdentifier(const TStoredValue& v);
TStringList ToStrings(const TStoredValue& v);
TBitmap ToPicture(const TStoredValue& v);  // a 24-bit BMP given as a binary value
}  // namespace stored

// Typed registration of one class's published properties. Each setter is any callable taking
// (T&, value): a member function such as &TRubberKnob::SetTicks, or a lambda for a plain field.
template <class T>
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassInfo& info) : FInfo(info) {}

  template <class F>
  TClassBuilder& Int(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext&) {
                    return stored::ToInt(v);
                  }));
  }
  template <class F>
  TClassBuilder& Float(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext&) {
                    return stored::ToFloat(v);
                  }));
  }
  template <class F>
  TClassBuilder& Bool(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext&) {
                    return stored::ToBool(v);
                  }));
  }
  template <class F>
  TClassBuilder& Color(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext&) {
                    return stored::ToColor(v);
                  }));
  }
  template <class F>
  TClassBuilder& Text(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext&) {
                    return stored::ToString(v);
                  }));
  }
  // setter(T&, const TStringList&)
  template <class F>
  TClassBuilder& Strings(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext&) {
                    return stored::ToStrings(v);
                  }));
  }
  // setter(T&, const TBitmap&)
  template <class F>
  TClassBuilder& Picture(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext&) {
                    return stored::ToPicture(v);
                  }));
  }
  // setter(T&, TNotifyEvent): the value names a handler method of the root form.
  template <class F>
  TClassBuilder& Event(std::string name, F setter) {
    return Custom(name, Wrap(name, setter, [](const TStoredValue& v, TLoadContext& c) {
                    return c.Handler(stored::ToIdentifier(v));
                  }));
  }
  // setter(T&, E) for an enumeration stored by its identifiers.
  template <class E, class F>
  TClassBuilder& Enum(std::string name,
                      std::initializer_list<std::pair<std::string_view, E>> values, F setter) {
    std::vector<std::pair<std::string, E>> table(values.begin(), values.end());
    std::string property = name;
    return Custom(name, Wrap(name, setter, [table, property](const TStoredValue& v, TLoadContext&) {
                    const std::string id = stored::ToIdentifier(v);
                    for (const auto& [text, value] : table)
                      if (text == id) return value;
                    throw ELoadError("unknown value '" + id + "' for property " + property);
                  }));
  }
  // setter(T&, C*): the value names another component of the form (or nil), resolved once all
  // components exist; a component that is not a C fails the load.
  template <class C, class F>
  TClassBuilder& Reference(std::string name, F setter) {
    std::string property = name;
    return Custom(std::move(name), [setter, property](TComponent& target, const TStoredValue& v,
                                                      TLoadContext& c) {
      T& object = Cast(target, property);
      const std::string ref = stored::ToIdentifier(v);
      c.ResolveLater(ref, [&object, setter, ref, property](TComponent* found) {
        C* typed = found ? dynamic_cast<C*>(found) : nullptr;
        if (found && !typed)
          throw ELoadError("component '" + ref + "' has the wrong class for property " + property);
        std::invoke(setter, object, typed);
      });
    });
  }
  // Any other kind of property: the setter gets the raw value and the loader.
  TClassBuilder& Custom(std::string name, TPropertySetter setter) {
    FInfo.Properties[std::move(name)] = std::move(setter);
    return *this;
  }

 private:
  static T& Cast(TComponent& target, const std::string& property) {
    T* object = dynamic_cast<T*>(&target);
    if (!object)
      throw ELoadError("property " + property + " does not apply to component '" + target.Name() +
                       "'");
    return *object;
  }
  template <class F, class Convert>
  static TPropertySetter Wrap(const std::string& property, F setter, Convert convert) {
    return [property, setter, convert](TComponent& target, const TStoredValue& v, TLoadContext& c) {
      T& object = Cast(target, property);
      std::invoke(setter, object, convert(v, c));
    };
  }

  TClassInfo& FInfo;
};

// Registers class T under name, inheriting the properties of parentName, with a factory when T can
// be constructed from an owner.
template <class T>
TClassBuilder<T> RegisterComponentClass(std::string name, std::string parentName) {
  TComponentFactory create;
  if constexpr (std::is_constructible_v<T, TComponent*>)
    create = [](TComponent* owner) -> TComponent* { return new T(owner); };  // the owner frees it
  return TClassBuilder<T>(
      ClassRegistry().Add(std::move(name), std::move(parentName), std::move(create)));
}
// Registers a class only for its properties (a root form class or a base with no factory).
template <class T>
TClassBuilder<T> RegisterBaseClass(std::string name, std::string parentName) {
  return TClassBuilder<T>(ClassRegistry().Add(std::move(name), std::move(parentName), {}));
}
