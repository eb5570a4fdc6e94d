#include "platform/FormLoader.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Form.h"

namespace {

struct TStoredProperty {
  std::string Name;
  TStoredValue Value;
  int Line = 0;
};

// One object as written. Name stays empty when the text gives only a class; children are held by
// value in the order of the text.
struct TStoredObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TStoredProperty> Properties;
  std::vector<TStoredObject> Children;
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::uint8_t kSpace = 16;
constexpr std::uint8_t kBad = 17;
constexpr auto kHexTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const int d = HexDigit(static_cast<char>(c));
    table[static_cast<std::size_t>(c)] = d >= 0 ? static_cast<std::uint8_t>(d)
                                         : (c == ' ' || (c >= '\t' && c <= '\r')) ? kSpace
                                                                                  : kBad;
  }
  return table;
}();

// Reads the description text; every error names the source and line.
class TParser {
 public:
  // Only views are kept, so the text and the source name must outlive the parser.
  TParser(std::string_view text, std::string_view source) : FText(text), FSource(source) {}

  TStoredObject ParseRoot() {
    SkipSpace();
    TStoredObject root = ParseObject();
    SkipSpace();
    if (FPos < FText.size()) Fail("unexpected text after the final 'end'");
    return root;
  }

  [[noreturn]] void Fail(const std::string& message) const {
    throw ELoadError(std::string(FSource) + " line " + std::to_string(FLine) + ": " + message);
  }

 private:
  // Line breaks are counted here, and a comment is skipped only up to its line break so that the
  // next turn counts it too.
  void SkipSpace() {
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++FPos;
      } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else {
        break;
      }
    }
  }

  bool AtEnd() const { return FPos >= FText.size(); }
  // At the end of the text this gives a zero character, which matches none of the characters the
  // callers look for, so they need no separate end test.
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

  std::string Identifier(const char* what) {
    SkipSpace();
    if (!IsIdentStart(Peek())) Fail(std::string("expected ") + what);
    const std::size_t start = FPos;
    while (!AtEnd() && IsIdentChar(FText[FPos])) ++FPos;
    return std::string(FText.substr(start, FPos - start));
  }

  void Expect(char c) {
    SkipSpace();
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++FPos;
  }

  TStoredObject ParseObject() {
    TStoredObject object;
    // Both callers have already skipped white space, so this is the line of the word 'object'
    // itself.
    object.Line = FLine;
    if (!SameWord(Identifier("'object'"), "object")) Fail("expected 'object'");
    std::string first = Identifier("a component name or class");
    SkipSpace();
    // In "object Panel1: TPanel" the first word is the name; in "object TPanel" there is no colon
    // and the first word is the class.
    if (Peek() == ':') {
      ++FPos;
      object.Name = std::move(first);
      object.ClassName = Identifier("a class name");
    } else {
      object.ClassName = std::move(first);
    }
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("missing 'end' of object '" + object.Name + "'");
      const std::size_t mark = FPos;
      const int line = FLine;
      const std::string word = Identifier("a property name, 'object' or 'end'");
      // The words 'end' and 'object' are tested before any property, in any letter case, so no
      // property can bear these names.
      if (SameWord(word, "end")) break;
      if (SameWord(word, "object")) {
        // Steps back so that ParseObject() reads the word 'object' itself. FLine needs no reset,
        // because no line break lies between the mark and the end of the word.
        FPos = mark;
        object.Children.push_back(ParseObject());
        continue;
      }
      Expect('=');
      // The line was noted before the value was read, so later errors about a value spanning many
      // lines point to the property's name.
      TStoredProperty property{word, ParseValue(), line};
      object.Properties.push_back(std::move(property));
    }
    return object;
  }

  TStoredValue ParseValue() {
    SkipSpace();
    TStoredValue v;
    const char c = Peek();
    if (c == '\'') {
      v.Kind = TValueKind::vkString;
      v.Text = ParseString();
    } else if (IsIdentStart(c)) {
      v.Kind = TValueKind::vkIdentifier;
      v.Text = Identifier("a value");
    } else if (c == '[') {
      ++FPos;
      v.Kind = TValueKind::vkSet;
      SkipSpace();
      // An empty set "[]" is accepted, but after a comma another member must follow, so "[a,]"
      // fails.
      if (Peek() != ']') {
        for (;;) {
          v.Items.push_back(Identifier("a set member"));
          SkipSpace();
          if (Peek() == ']') break;
          Expect(',');
        }
      }
      ++FPos;
    } else if (c == '(') {
      ++FPos;
      v.Kind = TValueKind::vkList;
      // List items are strings separated by white space alone; a comma between them is an error.
      for (;;) {
        SkipSpace();
        if (Peek() == ')') break;
        if (Peek() != '\'') Fail("expected a string or ')' in a list");
        v.Items.push_back(ParseString());
      }
      ++FPos;
    } else if (c == '{') {
      ++FPos;
      v.Kind = TValueKind::vkBinary;
      v.Text = ParseBinary();
      v.Picture = std::make_shared<TPictureMemo>();
    } else if (c == '$' || c == '-' || c == '+' || IsDigit(c)) {
      ParseNumber(v);
    } else {
      Fail("expected a value");
    }
    return v;
  }

  std::string ParseString() {
    ++FPos;  // the opening quote
    std::string s;
    for (;;) {
      if (AtEnd() || FText[FPos] == '\n') Fail("unterminated string");
      const char c = FText[FPos++];
      if (c == '\'') {
        // A doubled quote stands for one quote inside the string: 'It''s' is read as It's. A
        // single quote ends it.
        if (Peek() != '\'') break;
        ++FPos;
      }
      s += c;
    }
    return s;
  }

  // Pictures make up nearly all of a description, so their digits are read in one pass with a
  // table: a digit's value, or kSpace, or kBad.
  std::string ParseBinary() {
    const std::size_t brace = FText.find('}', FPos);
    const bool terminated = brace != std::string_view::npos;
    const std::size_t close = terminated ? brace : FText.size();
    // Two digits make a byte, so half the length is an upper bound; white space makes the result
    // shorter and the final resize trims it. For "0A FF" the five characters reserve two bytes.
    std::string bytes((close - FPos) / 2, '\0');
    // Locals throughout: a store through a char pointer could otherwise alias the parser's members.
    const char* in = FText.data() + FPos;
    const char* const end = FText.data() + close;
    char* out = bytes.data();
    int lines = 0;
    // The first digit of a byte whose second has not come yet, or -1. It lets white space fall
    // between the two digits.
    int high = -1;
    for (; in < end; ++in) {
      const std::uint8_t d = kHexTable[static_cast<unsigned char>(*in)];
      // The fast path needs high < 0, since a waiting digit must be paired first. In "4 14 2" the
      // 4 waits, the 1 completes 41 on the slow path, the next 4 waits again and the 2 completes
      // 42.
      if (d < 16 && high < 0 && in + 1 < end) {
        // The common case: two digits in a row make a byte.
        const std::uint8_t low = kHexTable[static_cast<unsigned char>(in[1])];
        if (low < 16) {
          *out++ = static_cast<char>(d << 4 | low);
          ++in;
          continue;
        }
      }
      if (d < 16) {
        if (high < 0) {
          high = d;
        } else {
          *out++ = static_cast<char>(high << 4 | d);
          high = -1;
        }
      } else if (d == kSpace) {
        lines += *in == '\n';
      } else {
        // The line breaks counted so far are added before Fail(), which reads FLine for its
        // message.
        FLine += lines;
        FPos = static_cast<std::size_t>(in - FText.data());
        Fail("bad character in binary value");
      }
    }
    FLine += lines;
    FPos = close;
    if (!terminated) Fail("unterminated binary value");
    ++FPos;  // past the closing brace
    if (high >= 0) Fail("binary value has an odd number of digits");
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
  }

  void ParseNumber(TStoredValue& v) {
    const std::size_t start = FPos;
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') negative = FText[FPos++] == '-';
    if (Peek() == '$') {
      ++FPos;
      long long value = 0;
      int digits = 0;
      for (; HexDigit(Peek()) >= 0; ++FPos, ++digits) {
        if (digits >= 15) Fail("number too large");
        value = value * 16 + HexDigit(Peek());
      }
      if (digits == 0) Fail("expected hexadecimal digits");
      v.Kind = TValueKind::vkInteger;
      v.Integer = negative ? -value : value;
      return;
    }
    bool isFloat = false;
    while (!AtEnd()) {
      const char c = FText[FPos];
      if (IsDigit(c)) {
        ++FPos;
      } else if (c == '.' || c == 'e' || c == 'E' ||
                 ((c == '-' || c == '+') && (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E'))) {
        isFloat = true;
        ++FPos;
      } else {
        break;
      }
    }
    const std::string text(FText.substr(start, FPos - start));
    try {
      std::size_t used = 0;
      if (isFloat) {
        v.Kind = TValueKind::vkFloat;
        v.Float = std::stod(text, &used);
      } else {
        v.Kind = TValueKind::vkInteger;
        v.Integer = std::stoll(text, &used);
      }
      if (used != text.size()) Fail("bad number '" + text + "'");
    } catch (const std::logic_error&) {
      Fail("bad number '" + text + "'");
    }
  }

  std::string_view FText;
  std::string_view FSource;
  std::size_t FPos = 0;
  int FLine = 1;
};

// Creates the components, applies properties, then resolves references and runs Loaded().
class TLoader final : public TLoadContext {
 public:
  TLoader(TForm& form, std::string_view source) : FForm(form), FSource(source) {}

  void Load(const TStoredObject& root) {
    const TClassInfo* info = ClassRegistry().Find(root.ClassName);
    if (!info) Fail(root.Line, "unknown class '" + root.ClassName + "'");
    if (!ClassRegistry().InheritsFrom(*info, "TForm"))
      Fail(root.Line, "class '" + root.ClassName + "' is not a form");
    FForm.SetLoading(true);
    FLoaded.push_back(&FForm);
    if (!root.Name.empty()) FForm.SetName(root.Name);
    Apply(FForm, *info, root);
    for (const TStoredObject& child : root.Children) Create(child, FForm);

    for (const TFixup& f : FFixups) {
      TComponent* found = nullptr;
      if (!SameWord(f.Name, "nil")) {
        found = SameWord(f.Name, FForm.Name()) ? &FForm : FForm.FindComponent(f.Name);
        if (!found) Fail(f.Line, "unknown component '" + f.Name + "' in property " + f.Property);
      }
      try {
        f.Assign(found);
      } catch (const std::exception& e) {
        Fail(f.Line, e.what());
      }
    }
    for (TComponent* c : FLoaded) {
      c->SetLoading(false);
      c->Loaded();
    }
  }

  void ResolveLater(const std::string& name, std::function<void(TComponent*)> assign) override {
    // Line and property are stored along with the name, as FLine and FProperty will have moved on
    // when the reference is resolved.
    FFixups.push_back({name, std::move(assign), FLine, FProperty});
  }

  TNotifyEvent Handler(const std::string& name) override {
    if (SameWord(name, "nil")) return {};
    // Handlers are looked up at once, not later, so the form must have registered them before
    // loading starts.
    const TNotifyEvent* handler = FForm.FindHandler(name);
    if (!handler) throw ELoadError("unknown handler '" + name + "'");
    return *handler;
  }

 private:
  struct TFixup {
    std::string Name;
    std::function<void(TComponent*)> Assign;
    int Line;
    std::string Property;
  };

  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw ELoadError(std::string(FSource) + " line " + std::to_string(line) + ": " + message);
  }

  void Create(const TStoredObject& object, TWinControl& parent) {
    const TClassInfo* info = ClassRegistry().Find(object.ClassName);
    if (!info) Fail(object.Line, "unknown class '" + object.ClassName + "'");
    if (!info->Create)
      Fail(object.Line, "class '" + object.ClassName + "' cannot be created from a description");
    if (!object.Name.empty() &&
        (FForm.FindComponent(object.Name) || SameWord(object.Name, FForm.Name())))
      Fail(object.Line, "duplicate component name '" + object.Name + "'");
    TComponent* component = info->Create(&FForm);  // owned by the form from here on
    component->SetLoading(true);
    FLoaded.push_back(component);
    component->SetName(object.Name);
    auto* control = dynamic_cast<TControl*>(component);
    if (control) control->SetParent(&parent);
    Apply(*component, *info, object);
    if (object.Children.empty()) return;
    auto* container = dynamic_cast<TWinControl*>(component);
    if (!container)
      Fail(object.Children.front().Line, "'" + object.Name + "' cannot hold controls");
    for (const TStoredObject& child : object.Children) Create(child, *container);
  }

  void Apply(TComponent& component, const TClassInfo& info, const TStoredObject& object) {
    for (const TStoredProperty& p : object.Properties) {
      const TPropertySetter* setter = ClassRegistry().FindProperty(info, p.Name);
      if (!setter) Fail(p.Line, "unknown property '" + p.Name + "' of class " + info.Name);
      // Set before the setter runs, because the setter may call ResolveLater(), which records
      // both.
      FLine = p.Line;
      FProperty = p.Name;
      try {
        (*setter)(component, p.Value, *this);
      } catch (const std::exception& e) {
        Fail(p.Line, "property " + p.Name + " of '" + object.Name + "': " + e.what());
      }
    }
  }

  TForm& FForm;
  std::string_view FSource;
  std::vector<TFixup> FFixups;
  std::vector<TComponent*> FLoaded;
  int FLine = 0;
  std::string FProperty;
};

void EnsurePlatformClasses() {
  // A local static is initialized once, even with several threads calling; if registering throws,
  // the next call tries again.
  static const bool registered = (RegisterPlatformClasses(), true);
  (void)registered;
}

}  // namespace

// A parsed description refers to no form and owns its source name, so it can be kept and loaded
// into several forms.
struct TFormDescription {
  std::string SourceName;
  TStoredObject Root;
};

std::shared_ptr<const TFormDescription> ParseFormDescription(std::string_view text,
                                                             std::string_view sourceName) {
  auto description = std::make_shared<TFormDescription>();
  description->SourceName = sourceName;
  description->Root = TParser(text, sourceName).ParseRoot();
  return description;
}

void LoadFormDescription(TForm& form, const TFormDescription& description) {
  EnsurePlatformClasses();
  TLoader(form, description.SourceName).Load(description.Root);
}

void LoadFormDescription(TForm& form, std::string_view text, std::string_view sourceName) {
  // The temporary description lives until the end of this statement, which covers the whole load.
  LoadFormDescription(form, *ParseFormDescription(text, sourceName));
}
