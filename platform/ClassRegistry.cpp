/*
 * Maps the class names of stored form descriptions to factories and property setters, and converts
 * parsed values into the types those setters take. A property lookup starts at the component's
 * class and climbs the ParentName links; the setter found then usually calls one of the stored
 * conversions. A value of the wrong kind or out of range ends in an ELoadError. Picture bytes that
 * carry a memo are decoded once and reused.
 */
#include "platform/ClassRegistry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/BmpFile.h"

namespace {

// The size test comes first because std::equal reads b for the whole length of a. The casts matter
// because std::tolower is undefined for negative char values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

const char* KindName(TValueKind kind) {
  switch (kind) {
    case TValueKind::vkInteger: return "an integer";
    case TValueKind::vkFloat: return "a number";
    case TValueKind::vkString: return "a string";
    case TValueKind::vkIdentifier: return "an identifier";
    case TValueKind::vkSet: return "a set";
    case TValueKind::vkList: return "a list";
    case TValueKind::vkBinary: return "binary data";
  }
  return "a value";
}

// Being noreturn, this can be the last statement of ToBool and ToColor without a return after it.
[[noreturn]] void WrongKind(const TStoredValue& v, const char* wanted) {
  throw ELoadError(std::string("expected ") + wanted + ", found " + KindName(v.Kind));
}

struct TNamedColor {
  std::string_view Name;
  TColor Value;
};
constexpr TNamedColor kColorNames[] = {
    {"clBlack", clBlack},   {"clWhite", clWhite},     {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed},         {"clLime", clLime},
    {"clBlue", clBlue},     {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText},
};

}  // namespace

TClassInfo& TClassRegistry::Add(std::string name, std::string parentName,
                                TComponentFactory create) {
  // Registering a name again reuses its entry, so the old properties are cleared below. Map
  // entries do not move, so the returned reference, which TClassBuilder holds, survives later
  // additions.
  TClassInfo& info = FClasses[name];
  info.Name = std::move(name);
  info.ParentName = std::move(parentName);
  info.Create = std::move(create);
  info.Properties.clear();
  return info;
}

const TClassInfo* TClassRegistry::Find(std::string_view name) const {
  const auto it = FClasses.find(name);
  return it == FClasses.end() ? nullptr : &it->second;
}

// The nearest class wins, so a derived class can replace an inherited property. Parents are looked
// up by name at each call: they may be registered after their children, and an unregistered parent
// ends the search.
const TPropertySetter* TClassRegistry::FindProperty(const TClassInfo& info,
                                                    std::string_view property) const {
  // The depth bound guards against a class registered as its own ancestor.
  const TClassInfo* c = &info;
  for (int depth = 0; c && depth < 64; ++depth) {
    if (const auto it = c->Properties.find(property); it != c->Properties.end()) return &it->second;
    c = c->ParentName.empty() ? nullptr : Find(c->ParentName);
  }
  return nullptr;
}

// Names are compared exactly, case included. A parent name counts only if that class is
// registered, since the walk ends when Find returns null.
bool TClassRegistry::InheritsFrom(const TClassInfo& info, std::string_view name) const {
  const TClassInfo* c = &info;
  for (int depth = 0; c && depth < 64; ++depth) {
    if (c->Name == name) return true;
    c = c->ParentName.empty() ? nullptr : Find(c->ParentName);
  }
  return false;
}

// Built on the first call, so registration code can use it without depending on the order of
// static initialisers. The initialisation is thread-safe, but the registry itself takes no lock.
TClassRegistry& ClassRegistry() {
  static TClassRegistry registry;
  return registry;
}

namespace stored {

int ToInt(const TStoredValue& v) {
  if (v.Kind != TValueKind::vkInteger) WrongKind(v, "an integer");
  // Checked while still a long long: with a 32-bit int, 2147483648 is refused here instead of
  // being changed by the cast.
  if (v.Integer < std::numeric_limits<int>::min() || v.Integer > std::numeric_limits<int>::max())
    throw ELoadError("integer " + std::to_string(v.Integer) + " is out of range");
  return static_cast<int>(v.Integer);
}

float ToFloat(const TStoredValue& v) {
  // A whole number needs no decimal point in a float property: 1 is accepted as 1.0.
  if (v.Kind == TValueKind::vkInteger) return static_cast<float>(v.Integer);
  if (v.Kind != TValueKind::vkFloat) WrongKind(v, "a number");
  return static_cast<float>(v.Float);
}

bool ToBool(const TStoredValue& v) {
  if (v.Kind == TValueKind::vkIdentifier) {
    if (EqualsNoCase(v.Text, "True")) return true;
    if (EqualsNoCase(v.Text, "False")) return false;
    throw ELoadError("expected True or False, found '" + v.Text + "'");
  }
  WrongKind(v, "True or False");
}

TColor ToColor(const TStoredValue& v) {
  if (v.Kind == TValueKind::vkInteger) {
    // Only the three colour bytes may be set, with red lowest: 0xFF0000 is blue, and 0x1000000 is
    // refused.
    if (v.Integer < 0 || v.Integer > 0xFFFFFF)
      throw ELoadError("colour " + std::to_string(v.Integer) + " is out of range");
    return static_cast<TColor>(v.Integer);
  }
  if (v.Kind == TValueKind::vkIdentifier) {
    for (const TNamedColor& c : kColorNames)
      if (EqualsNoCase(c.Name, v.Text)) return c.Value;
    throw ELoadError("unknown colour '" + v.Text + "'");
  }
  WrongKind(v, "a colour");
}

std::string ToString(const TStoredValue& v) {
  if (v.Kind != TValueKind::vkString) WrongKind(v, "a string");
  return v.Text;
}

std::string ToIdentifier(const TStoredValue& v) {
  if (v.Kind != TValueKind::vkIdentifier) WrongKind(v, "an identifier");
  return v.Text;
}

TStringList ToStrings(const TStoredValue& v) {
  if (v.Kind != TValueKind::vkList) WrongKind(v, "a list of strings");
  TStringList list;
  for (const std::string& s : v.Items) list.Add(s);
  return list;
}

TBitmap ToPicture(const TStoredValue& v) {
  if (v.Kind == TValueKind::vkString)
    throw ELoadError("picture '" + v.Text + "' was not packed into the description");
  if (v.Kind != TValueKind::vkBinary) WrongKind(v, "a picture");
  // With a memo, the copies of a value share one decoding; without one, the bytes are decoded
  // below on each call.
  if (v.Picture) return v.Picture->Get(v.Text);
  try {
    return ReadBmp(v.Text);
  } catch (const EBmpError& e) {
    throw ELoadError(std::string("bad picture: ") + e.what());
  }
}

}  // namespace stored

// The bytes count only on the first call; later calls return the kept picture or raise the kept
// error. Concurrent callers wait in call_once until the first has finished, and the fields do not
// change afterwards, so they are read without a lock.
TBitmap TPictureMemo::Get(std::string_view bytes) {
  std::call_once(FRead, [&] {
    try {
      FPicture = ReadBmp(bytes);
    } catch (const EBmpError& e) {
      // Caught inside the callback because an exception leaving call_once would not set the flag,
      // and the next call would decode again.
      FError = std::string("bad picture: ") + e.what();
    }
  });
  if (!FError.empty()) throw ELoadError(FError);
  return FPicture;
}
